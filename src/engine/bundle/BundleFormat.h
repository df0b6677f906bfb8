#pragma once

#include <cstddef>
#include <cstdint>

namespace kiln::engine {

// The fixed layout of a bundle file (all numbers little-endian; docs/bundle-format.md):
//
//   0  magic            8 bytes  "KILNBDL" 0x1A
//   8  version          u16      kVersion
//  10  flags            u16      bit 0: scene bundle; other bits must be 0
//  12  table size       u32      bytes of the table that follows the fixed header
//  16  payload size     u64      bytes of the payload area that follows the table
//  24  table checksum   u32      CRC-32 of bytes 0..23 followed by the table
//  28  reserved         u32      0
//  32  table            identity, dependencies, asset table
//      payload area     the assets' payloads, where the asset table says
class BundleFormat {
public:
    static constexpr std::uint8_t kMagic[8] = {'K', 'I', 'L', 'N', 'B', 'D', 'L', 0x1A};
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::uint16_t kFlagScene = 0x0001;
    static constexpr std::uint16_t kKnownFlags = kFlagScene;
    static constexpr std::size_t kFixedHeaderSize = 32;
    static constexpr std::size_t kChecksummedHeaderBytes = 24;

    // Names are stored with a u16 length.
    static constexpr std::size_t kMaxNameSize = 0xFFFF;
    // A table larger than this is refused before anything is allocated for it.
    static constexpr std::uint32_t kMaxTableSize = 64u * 1024 * 1024;
    // The smallest asset table row: a 1-byte name plus kind, offset, size and checksum.
    static constexpr std::size_t kMinEntrySize = 2 + 1 + 1 + 8 + 8 + 4;
    // The smallest dependency row: a 1-byte name.
    static constexpr std::size_t kMinDependencySize = 2 + 1;
    // Every payload begins with a u32 metadata length, then that much JSON metadata.
    static constexpr std::uint32_t kMaxMetadataSize = 64u * 1024 * 1024;

    // The CRC-32 of `data` continued from `crc` (0 to start), as the table checksum and the
    // asset rows use it.
    static std::uint32_t Checksum(std::uint32_t crc, const std::uint8_t* data, std::size_t size);
};

}  // namespace kiln::engine
