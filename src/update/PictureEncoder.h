#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundle/TexturePixels.h"

// Encodes decoded pictures (8-bit RGBA) as PNG, JPEG or OpenEXR files' bytes with libpng,
// libjpeg and the OpenEXR library.
class PictureEncoder {
public:
    // PNG with the alpha channel. None (with *error set) when the picture is empty or libpng
    // fails.
    static std::optional<std::vector<std::uint8_t>> EncodePng(
        const kiln::engine::TexturePixels& picture, std::string* error = nullptr);
    // Baseline JPEG of the colour channels (alpha dropped), quality 1 to 100.
    static std::optional<std::vector<std::uint8_t>> EncodeJpeg(
        const kiln::engine::TexturePixels& picture, int quality, std::string* error = nullptr);
    // Uncompressed OpenEXR of half floats, channels R, G, B and A, each 8-bit value v stored as
    // v / 255.
    static std::optional<std::vector<std::uint8_t>> EncodeExr(
        const kiln::engine::TexturePixels& picture, std::string* error = nullptr);
};
