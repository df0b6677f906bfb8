#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// LZ4 blocks (standard block format, no frame, no stored size) through liblz4. Every decode
// uses the bounds-checked decoder and fails unless it produces exactly the expected size.
// Errors throw std::runtime_error. Stateless and safe to call from several threads.
class LZ4Helper {
public:
    // LZ4 cannot expand data by more than about 255 times: the most a block of `storedSize`
    // bytes can decode to. Larger claims are refused before anything is allocated for them.
    static std::int64_t MaxDecompressedSize(std::size_t storedSize);

    // Writes the LZ4 block of the whole input file; returns the input's length.
    static std::int32_t Compress(const std::string& inpath, const std::string& outpath);
    // Decompresses a block file; `deSize` 0 means the decompressed size is unknown.
    static void DeCompress(const std::string& inpath, const std::string& outpath,
                           std::int32_t deSize);

    static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> bs);
    // `decompressedSize` 0 means unknown: the output grows up to LZ4's largest ratio.
    static std::vector<std::uint8_t> DeCompress(std::span<const std::uint8_t> bs,
                                                std::int32_t decompressedSize);
    // Decompresses into the caller's buffer (at least `decompressedSize` bytes); bytes beyond
    // `decompressedSize` stay untouched. The decompressor of "lz4" upk packs.
    static void DeCompress(std::span<const std::uint8_t> bs, std::int32_t decompressedSize,
                           std::span<std::uint8_t> decompressedBuffer);
};
