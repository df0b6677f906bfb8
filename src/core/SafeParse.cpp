#include "core/SafeParse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

namespace CommonComponent {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// from_chars over the whole text, after the blanks around it and an optional sign.
template <class T>
bool ParseNumber(std::string_view text, T& value) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    std::string_view s = text.substr(b, e - b);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        if (std::is_unsigned_v<T>) return false;
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s[0] == '+' || s[0] == '-') return false;
    T parsed{};
    std::from_chars_result r{};
    if constexpr (std::is_floating_point_v<T>) {
        r = std::from_chars(s.data(), s.data() + s.size(), parsed, std::chars_format::general);
        if (r.ec == std::errc() && !std::isfinite(parsed)) return false;
    } else if constexpr (std::is_signed_v<T>) {
        // The magnitude as unsigned, so that the smallest value parses too.
        std::make_unsigned_t<T> magnitude{};
        r = std::from_chars(s.data(), s.data() + s.size(), magnitude);
        if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
        using U = std::make_unsigned_t<T>;
        const U limit =
            negative ? U(std::numeric_limits<T>::max()) + 1u : U(std::numeric_limits<T>::max());
        if (magnitude > limit) return false;
        value = negative ? static_cast<T>(U(0) - magnitude) : static_cast<T>(magnitude);
        return true;
    } else {
        r = std::from_chars(s.data(), s.data() + s.size(), parsed);
    }
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    value = negative ? -parsed : parsed;
    return true;
}

template <class T>
bool Store(bool ok, T parsed, T defaultValue, T& out) {
    out = ok ? parsed : defaultValue;
    return ok;
}

template <class T>
bool ParseOr(std::string_view text, T defaultValue, T& out) {
    T parsed{};
    const bool ok = ParseNumber(text, parsed);
    return Store(ok, parsed, defaultValue, out);
}

}  // namespace

std::string_view SafeParse::Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

bool SafeParse::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool SafeParse::ParseToInt(std::string_view text, int32_t defaultValue, int32_t& out) {
    return ParseOr(text, defaultValue, out);
}
bool SafeParse::ParseToUint(std::string_view text, uint32_t defaultValue, uint32_t& out) {
    return ParseOr(text, defaultValue, out);
}
bool SafeParse::ParseToFloat(std::string_view text, float defaultValue, float& out) {
    return ParseOr(text, defaultValue, out);
}
bool SafeParse::ParseToInt64(std::string_view text, int64_t defaultValue, int64_t& out) {
    return ParseOr(text, defaultValue, out);
}
bool SafeParse::ParseToUint64(std::string_view text, uint64_t defaultValue, uint64_t& out) {
    return ParseOr(text, defaultValue, out);
}

bool SafeParse::ParseToBool(std::string_view text, bool defaultValue, bool& out) {
    const std::string_view s = Trim(text);
    if (EqualsIgnoreCase(s, "true")) return Store(true, true, defaultValue, out);
    if (EqualsIgnoreCase(s, "false")) return Store(true, false, defaultValue, out);
    return Store(false, false, defaultValue, out);
}

}  // namespace CommonComponent
