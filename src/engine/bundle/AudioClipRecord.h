#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiln::engine {

// An audio clip. samples is optional; its encoding is the producer's choice.
struct AudioClipRecord {
    std::string name;
    double length = 0.0;  // seconds
    int channels = 1;
    int frequency = 44100;  // samples per second
    std::vector<std::uint8_t> samples;
};

}  // namespace kiln::engine
