#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiln::engine {

// A font holder; bytes (the font file) are optional.
struct FontRecord {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

}  // namespace kiln::engine
