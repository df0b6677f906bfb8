#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundle/TexturePixels.h"

// Encodes decoded pictures (8-bit RGBA) as PNG or JPEG files' bytes with libpng and libjpeg.
class PictureEncoder {
public:
    // PNG with the alpha channel. None (with *error set) when the picture is empty or libpng
    // fails.
    static std::optional<std::vector<std::uint8_t>> EncodePng(
        const kiln::engine::TexturePixels& picture, std::string* error = nullptr);
    // Baseline JPEG of the colour channels (alpha dropped), quality 1 to 100.
    static std::optional<std::vector<std::uint8_t>> EncodeJpeg(
        const kiln::engine::TexturePixels& picture, int quality, std::string* error = nullptr);
};
