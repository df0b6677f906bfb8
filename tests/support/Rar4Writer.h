#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Test-only writer of stored (uncompressed) RAR 4.x archives, for fixtures that no Debian tool
// can write. Layout: the 7-byte marker block, the archive header (type 0x73), one file header
// (type 0x74, method 0x30 "store", host OS Unix so the attributes are a Unix mode) followed by
// the raw data per entry, and the end-of-archive block (type 0x7B). Each header's CRC is the
// low 16 bits of the CRC32 of the header from its type byte on; the file CRC is the CRC32 of
// the data. Names are stored as given (plain bytes, no Unicode field).
class Rar4Writer {
public:
    struct Entry {
        std::string name;
        std::vector<std::uint8_t> data;
        bool directory = false;
        // Unix mode; 0 means a regular file 0644 (or a folder 0755). 0120777 makes a symlink
        // whose target is `data`.
        std::uint32_t mode = 0;
    };

    static std::vector<std::uint8_t> Build(const std::vector<Entry>& entries);
    static void Write(const std::string& path, const std::vector<Entry>& entries);

    static Entry File(std::string name, const std::string& text) {
        return Entry{std::move(name), std::vector<std::uint8_t>(text.begin(), text.end())};
    }
};
