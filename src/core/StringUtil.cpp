/*
 * Formats the clock, encodes code points as UTF-8 and splits text, keeping no state between calls.
 */
#include "core/StringUtil.h"

#include <chrono>
#include <cstdio>
#include <ctime>

std::string StringUtil::ClockText(char msSeparator) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    // The remainder, 0 to 999, comes from the same instant as t, so seconds and milliseconds
    // belong together.
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%02d:%02d:%02d%c%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, msSeparator, ms);
    return buf;
}

void StringUtil::AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+00E9 takes this branch: 0xC0 | 3 gives C3, then 0x80 | 0x29 gives A9.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::vector<std::string> StringUtil::Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        parts.push_back(
            text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        // For "a,,b" start moves 0, 2, 3 and yields "a", "", "b"; after a trailing separator start
        // equals the length, and substr returns an empty last piece.
        start = at + 1;
    }
}
