#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whole-file reads and writes for the codecs. Errors throw std::runtime_error naming the path.
class ByteFile {
public:
    static std::vector<std::uint8_t> Read(const std::string& path);
    // Creates (or truncates) the file and writes `size` bytes.
    static void Write(const std::string& path, const std::uint8_t* data, std::size_t size);
    static void Write(const std::string& path, const std::vector<std::uint8_t>& data) {
        Write(path, data.data(), data.size());
    }
};
