#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/bundle/BundleResult.h"
#include "engine/bundle/ImageHeader.h"
#include "engine/bundle/TexturePixels.h"
#include "engine/bundle/TextureRecord.h"

namespace kiln::engine {

// Reads and decodes the PNG and JPEG bytes that textures carry (libpng, libjpeg).
class TextureCodec {
public:
    // Images larger than this on a side, or with more pixels in all, are refused, so a damaged
    // header cannot ask for an enormous allocation.
    static constexpr int kMaxSide = 16384;
    static constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

    // The encoding (from the signature) and the size (from the header) of an image.
    static BundleResult<ImageHeader> ReadHeader(const std::uint8_t* data, std::size_t size);
    static BundleResult<ImageHeader> ReadHeader(const std::vector<std::uint8_t>& bytes) {
        return ReadHeader(bytes.data(), bytes.size());
    }

    // The image decoded to 8-bit RGBA.
    static BundleResult<TexturePixels> Decode(const std::uint8_t* data, std::size_t size);
};

// Decodes a texture's bytes to RGBA pixels; a size that differs from the record's is an error.
BundleResult<TexturePixels> DecodeTexture(const TextureRecord& texture);

}  // namespace kiln::engine
