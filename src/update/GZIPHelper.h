#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

// gzip members (RFC 1952, deflate at level 9) through zlib, in stream, file and memory forms.
// Errors throw std::runtime_error. Stateless.
class GZIPHelper {
public:
    static constexpr int BufferSize = 4096;
    static constexpr int CompressionLevel = 9;

    static void Compress(std::istream& inputFS, std::ostream& outputFS);
    static void DeCompress(std::istream& inputFS, std::ostream& outputFS);
    // Returns the input file's length.
    static std::int64_t Compress(const std::string& inpath, const std::string& outpath);
    static void DeCompress(const std::string& inpath, const std::string& outpath);
    static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> inData);
    static std::vector<std::uint8_t> Compress(const std::string& inpath);
    // Exactly `sourcesSize` bytes: more decompressed data is an error, less leaves zeros.
    static std::vector<std::uint8_t> DeCompress(std::span<const std::uint8_t> inData,
                                                std::int32_t sourcesSize);
    static void DeCompress(std::span<const std::uint8_t> inData, const std::string& outpath);
};
