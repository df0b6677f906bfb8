#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Small text helpers: log and error texts, UTF-8 output.
class StringUtil {
public:
    // The text form of a value as log lines show it: texts as they are, booleans as
    // "True"/"False", numbers in their shortest round-trip decimal form, an absent optional as
    // nothing.
    static std::string ToText(std::string_view s) { return std::string(s); }
    static std::string ToText(const std::string& s) { return s; }
    static std::string ToText(const char* s) { return s ? std::string(s) : std::string(); }
    static std::string ToText(bool b) { return b ? "True" : "False"; }
    static std::string ToText(char c) { return std::string(1, c); }
    template <class T>
    requires std::is_arithmetic_v<T>
    static std::string ToText(T v) {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof(buf), v);
        return std::string(buf, r.ptr);
    }
    template <class T>
    requires std::is_enum_v<T>
    static std::string ToText(T v) { return ToText(static_cast<std::underlying_type_t<T>>(v)); }
    template <class T>
    static std::string ToText(const std::optional<T>& v) {
        return v ? ToText(*v) : std::string();
    }

    // Appends the UTF-8 form of code point `cp` (at most U+10FFFF) to `out`.
    static void AppendUtf8(std::string& out, std::uint32_t cp);

    // The pieces of `text` between the separators, empty ones included ("" gives one piece).
    static std::vector<std::string> Split(const std::string& text, char sep);

    // The local time of day as "HH:MM:SS" then `msSeparator` and three digits of milliseconds.
    static std::string ClockText(char msSeparator);

    // The items' text forms joined in order with nothing between them.
    template <class... Items>
    static std::string Append(const Items&... items) {
        std::string out;
        ((out += ToText(items)), ...);
        return out;
    }
};
