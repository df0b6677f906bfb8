#pragma once

#include <cstdint>
#include <vector>

namespace kiln::engine {

// Decoded texture pixels: 8-bit RGBA, rows top to bottom, no padding.
struct TexturePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

}  // namespace kiln::engine
