#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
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

    // The file and byte forms of a codec, built on its stream form.
    using StreamCoder = std::function<void(std::istream&, std::ostream&)>;
    // Codes one file into another; gives the input's size.
    static std::int64_t FileToFile(const char* codec, const std::string& inpath,
                                   const std::string& outpath, const StreamCoder& code);
    static std::vector<std::uint8_t> FileToBytes(const char* codec, const std::string& inpath,
                                                 const StreamCoder& code);
    static std::vector<std::uint8_t> BytesToBytes(std::span<const std::uint8_t> data,
                                                  const StreamCoder& code);
    static void BytesToFile(const char* codec, std::span<const std::uint8_t> data,
                            const std::string& outpath, const StreamCoder& code);

    static std::vector<std::uint8_t> ToBytes(const std::string& text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    static std::string FromBytes(std::span<const std::uint8_t> bytes) {
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
};
