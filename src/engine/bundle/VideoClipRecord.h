#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiln::engine {

// A video clip; bytes (the encoded video) are optional.
struct VideoClipRecord {
    std::string name;
    double length = 0.0;  // seconds
    std::vector<std::uint8_t> bytes;
};

}  // namespace kiln::engine
