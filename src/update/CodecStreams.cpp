#include "update/CodecStreams.h"

#include <sstream>
#include <stdexcept>

std::ifstream CodecStreams::OpenIn(const char* codec, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string(codec) + ": cannot open for reading '" + path + "'");
    return in;
}

std::ofstream CodecStreams::OpenOut(const char* codec, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error(std::string(codec) + ": cannot open for writing '" + path + "'");
    return out;
}

void CodecStreams::CloseOut(const char* codec, std::ofstream& out, const std::string& path) {
    out.close();
    if (!out) throw std::runtime_error(std::string(codec) + ": cannot write '" + path + "'");
}

void CodecStreams::WriteAll(const char* codec, std::ostream& out, const void* data,
                            std::size_t size) {
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error(std::string(codec) + ": cannot write the output");
}

std::size_t CodecStreams::ReadSome(const char* codec, std::istream& in, void* data,
                                   std::size_t size) {
    in.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
    if (in.bad()) throw std::runtime_error(std::string(codec) + ": cannot read the input");
    return static_cast<std::size_t>(in.gcount());
}

std::int64_t CodecStreams::FileToFile(const char* codec, const std::string& inpath,
                                      const std::string& outpath, const StreamCoder& code) {
    std::ifstream in = OpenIn(codec, inpath);
    std::ofstream out = OpenOut(codec, outpath);
    code(in, out);
    CloseOut(codec, out, outpath);
    in.clear();
    in.seekg(0, std::ios::end);
    return static_cast<std::int64_t>(in.tellg());
}

std::vector<std::uint8_t> CodecStreams::FileToBytes(const char* codec, const std::string& inpath,
                                                    const StreamCoder& code) {
    std::ifstream in = OpenIn(codec, inpath);
    std::ostringstream out;
    code(in, out);
    return ToBytes(out.str());
}

std::vector<std::uint8_t> CodecStreams::BytesToBytes(std::span<const std::uint8_t> data,
                                                     const StreamCoder& code) {
    std::istringstream in(FromBytes(data));
    std::ostringstream out;
    code(in, out);
    return ToBytes(out.str());
}

void CodecStreams::BytesToFile(const char* codec, std::span<const std::uint8_t> data,
                               const std::string& outpath, const StreamCoder& code) {
    std::istringstream in(FromBytes(data));
    std::ofstream out = OpenOut(codec, outpath);
    code(in, out);
    CloseOut(codec, out, outpath);
}
