#include "engine/bundle/BundleFormat.h"

#include <zlib.h>

#include <algorithm>

namespace kiln::engine {

std::uint32_t BundleFormat::Checksum(std::uint32_t crc, const std::uint8_t* data,
                                     std::size_t size) {
    // zlib takes the length as uInt; feed large buffers in pieces.
    while (size > 0) {
        const auto piece = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = static_cast<std::uint32_t>(::crc32(crc, data, piece));
        data += piece;
        size -= piece;
    }
    return crc;
}

}  // namespace kiln::engine
