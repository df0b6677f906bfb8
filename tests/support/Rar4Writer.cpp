#include "support/Rar4Writer.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::uint32_t Crc(const std::uint8_t* data, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(0L, data, static_cast<uInt>(size)));
}

// Prefixes a header body (type byte onwards) with its 16-bit CRC and appends it.
void AppendHeader(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& body) {
    Put16(out, Crc(body.data(), body.size()) & 0xFFFF);
    out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

std::vector<std::uint8_t> Rar4Writer::Build(const std::vector<Entry>& entries) {
    std::vector<std::uint8_t> out = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};

    std::vector<std::uint8_t> archive = {0x73};
    Put16(archive, 0);   // flags
    Put16(archive, 13);  // header size
    Put16(archive, 0);   // reserved
    Put32(archive, 0);   // reserved
    AppendHeader(out, archive);

    const std::uint32_t dosTime = ((2020 - 1980) << 25) | (1 << 21) | (1 << 16);  // 2020-01-01
    for (const Entry& entry : entries) {
        std::uint32_t mode = entry.mode ? entry.mode : (entry.directory ? 040755 : 0100644);
        std::uint32_t flags = 0x8000 | (entry.directory ? 0x00E0 : 0);
        std::vector<std::uint8_t> file = {0x74};
        Put16(file, flags);
        Put16(file, static_cast<std::uint32_t>(32 + entry.name.size()));
        Put32(file, static_cast<std::uint32_t>(entry.data.size()));  // packed size
        Put32(file, static_cast<std::uint32_t>(entry.data.size()));  // unpacked size
        file.push_back(3);                                           // host OS: Unix
        Put32(file, Crc(entry.data.data(), entry.data.size()));
        Put32(file, dosTime);
        file.push_back(20);    // version needed: 2.0
        file.push_back(0x30);  // method: store
        Put16(file, static_cast<std::uint32_t>(entry.name.size()));
        Put32(file, mode);
        file.insert(file.end(), entry.name.begin(), entry.name.end());
        AppendHeader(out, file);
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    }

    std::vector<std::uint8_t> end = {0x7B};
    Put16(end, 0x4000);
    Put16(end, 7);
    AppendHeader(out, end);
    return out;
}

void Rar4Writer::Write(const std::string& path, const std::vector<Entry>& entries) {
    std::vector<std::uint8_t> bytes = Build(entries);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("Rar4Writer: cannot write '" + path + "'");
}
