#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

class CodeProgress;

// LZMA records through liblzma. A record is (little-endian):
//   offset 0, 5 bytes: coder properties ((pb * 5 + lp) * 9 + lc, then the dictionary size as
//   uint32) offset 5, 4 bytes: decompressed size (low 32 bits of the input's length) offset 9 to
//   end : the raw LZMA stream of the whole input
// A 9-byte head, not the 13-byte head of the standalone LZMA file format. The decoder stops
// after the stated size; a stream that ends earlier is an error. Errors throw
// std::runtime_error. Stateless: every call has its own coder.
class LZMAHelper {
public:
    static constexpr int propertiesSize = 5;
    static constexpr int fileLengthSize = 4;
    // The largest dictionary a decoder is given (the largest preset's); the records this shell
    // writes use the default preset's 8 MiB.
    static constexpr std::uint32_t maxDictionarySize = 64u << 20;

    // Stream forms: the whole of `inputFS` to `outputFS`.
    static void Compress(std::istream& inputFS, std::ostream& outputFS, CodeProgress* progress);
    static void DeCompress(std::istream& inputFS, std::ostream& outputFS, CodeProgress* progress);

    // File forms: open the input for reading, create (or truncate) the output.
    static std::int64_t Compress(const std::string& inpath, const std::string& outpath);
    static void Compress(const std::string& inpath, const std::string& outpath,
                         CodeProgress* progress);
    static void DeCompress(const std::string& inpath, const std::string& outpath,
                           CodeProgress* progress);

    // Memory forms.
    static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> inData);
    static std::vector<std::uint8_t> Compress(const std::string& inpath);
    // Exactly `sourcesSize` bytes: a record stating more is an error, fewer leave zeros.
    static std::vector<std::uint8_t> DeCompress(std::span<const std::uint8_t> inData,
                                                std::int32_t sourcesSize);
    // Decodes the record into a file: the decompressor of "LZMA" upk packs.
    static void DeCompress(std::span<const std::uint8_t> inData, const std::string& outpath);
};
