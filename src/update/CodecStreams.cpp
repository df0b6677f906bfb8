#include "update/CodecStreams.h"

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
