#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <vector>

// Stream and file plumbing shared by the codecs (gzip, zip, LZMA). Every failure throws
// std::runtime_error whose text starts with the codec's name, e.g.
// "GZIPHelper: cannot open for reading '<path>'".
class CodecStreams {
public:
    static std::ifstream OpenIn(const char* codec, const std::string& path);
    // Creates or truncates the file.
    static std::ofstream OpenOut(const char* codec, const std::string& path);
    // Closes the file and reports a write that did not reach it.
    static void CloseOut(const char* codec, std::ofstream& out, const std::string& path);
    static void WriteAll(const char* codec, std::ostream& out, const void* data, std::size_t size);
    // Reads up to `size` bytes; fewer only at the end of the input.
    static std::size_t ReadSome(const char* codec, std::istream& in, void* data, std::size_t size);

    static std::vector<std::uint8_t> ToBytes(const std::string& text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    static std::string FromBytes(std::span<const std::uint8_t> bytes) {
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
};
