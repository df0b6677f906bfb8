#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/bundle/ImageEncoding.h"

namespace kiln::engine {

// A 2D texture kept as encoded PNG or JPEG bytes; DecodeTexture turns it into pixels.
// width and height are read from the image header when the bundle is written.
struct TextureRecord {
    std::string name;
    int width = 0;
    int height = 0;
    std::string format = "RGBA32";  // texture format by its enum name
    ImageEncoding encoding = ImageEncoding::Png;
    std::vector<std::uint8_t> bytes;
};

}  // namespace kiln::engine
