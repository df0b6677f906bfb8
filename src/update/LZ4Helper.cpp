#include "update/LZ4Helper.h"

#include <lz4.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "update/ByteFile.h"

namespace {

// LZ4 cannot expand data by more than about 255 times; a block that claims more is corrupt.
constexpr std::int64_t kMaxRatio = 255;

std::int32_t CheckedInt(std::size_t size, const char* what) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw std::runtime_error(std::string("LZ4Helper: ") + what + " exceeds 2 GiB");
    }
    return static_cast<std::int32_t>(size);
}

}  // namespace

std::int64_t LZ4Helper::MaxDecompressedSize(std::size_t storedSize) {
    return static_cast<std::int64_t>(std::min<std::size_t>(storedSize, 1u << 31)) * kMaxRatio + 64;
}

std::int32_t LZ4Helper::Compress(const std::string& inpath, const std::string& outpath) {
    std::vector<std::uint8_t> input = ByteFile::Read(inpath);
    ByteFile::Write(outpath, Compress(input));
    return CheckedInt(input.size(), "input file");
}

void LZ4Helper::DeCompress(const std::string& inpath, const std::string& outpath,
                           std::int32_t deSize) {
    ByteFile::Write(outpath, DeCompress(ByteFile::Read(inpath), deSize));
}

std::vector<std::uint8_t> LZ4Helper::Compress(std::span<const std::uint8_t> bs) {
    int inSize = CheckedInt(bs.size(), "input");
    std::vector<std::uint8_t> out(static_cast<std::size_t>(LZ4_compressBound(inSize)));
    int written = LZ4_compress_default(reinterpret_cast<const char*>(bs.data()),
                                       reinterpret_cast<char*>(out.data()), inSize,
                                       static_cast<int>(out.size()));
    if (written <= 0) throw std::runtime_error("LZ4Helper:Compress() the encoder failed");
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::vector<std::uint8_t> LZ4Helper::DeCompress(std::span<const std::uint8_t> bs,
                                                std::int32_t decompressedSize) {
    if (decompressedSize < 0) {
        throw std::runtime_error("LZ4Helper:DeCompress() negative decompressed size " +
                                 std::to_string(decompressedSize));
    }
    if (decompressedSize > MaxDecompressedSize(bs.size())) {
        throw std::runtime_error("LZ4Helper:DeCompress() a block of " + std::to_string(bs.size()) +
                                 " bytes cannot decode to the claimed " +
                                 std::to_string(decompressedSize) + " bytes");
    }
    if (decompressedSize > 0) {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(decompressedSize));
        DeCompress(bs, decompressedSize, out);
        return out;
    }
    // Unknown size: grow the output until the block fits, bounded by LZ4's largest ratio.
    int inSize = CheckedInt(bs.size(), "input");
    std::int64_t limit =
        std::min<std::int64_t>(MaxDecompressedSize(bs.size()), std::numeric_limits<int>::max());
    std::int64_t capacity =
        std::min<std::int64_t>(std::max<std::int64_t>(inSize * 4LL, 4096), limit);
    while (true) {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(capacity));
        int got = LZ4_decompress_safe(reinterpret_cast<const char*>(bs.data()),
                                      reinterpret_cast<char*>(out.data()), inSize,
                                      static_cast<int>(capacity));
        if (got >= 0) {
            out.resize(static_cast<std::size_t>(got));
            return out;
        }
        if (capacity >= limit) {
            throw std::runtime_error("LZ4Helper:DeCompress() corrupt LZ4 block of " +
                                     std::to_string(inSize) + " bytes");
        }
        capacity = std::min(capacity * 2, limit);
    }
}

void LZ4Helper::DeCompress(std::span<const std::uint8_t> bs, std::int32_t decompressedSize,
                           std::span<std::uint8_t> decompressedBuffer) {
    if (decompressedSize < 0 ||
        static_cast<std::size_t>(decompressedSize) > decompressedBuffer.size()) {
        throw std::runtime_error("LZ4Helper:DeCompress() decompressed size " +
                                 std::to_string(decompressedSize) + " does not fit the buffer of " +
                                 std::to_string(decompressedBuffer.size()) + " bytes");
    }
    int inSize = CheckedInt(bs.size(), "input");
    int got = LZ4_decompress_safe(reinterpret_cast<const char*>(bs.data()),
                                  reinterpret_cast<char*>(decompressedBuffer.data()), inSize,
                                  decompressedSize);
    if (got != decompressedSize) {
        throw std::runtime_error(
            got < 0 ? "LZ4Helper:DeCompress() corrupt LZ4 block, or it decodes to more than the "
                      "expected " +
                          std::to_string(decompressedSize) + " bytes"
                    : "LZ4Helper:DeCompress() LZ4 block decodes to " + std::to_string(got) +
                          " bytes, expected " + std::to_string(decompressedSize));
    }
}
