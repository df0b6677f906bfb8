/*
 * Parses a Content-Range value strictly from left to right. The Take helpers remove what they
 * match from the front of a shared view, so each step sees only the remaining text, and a result
 * is returned only when nothing is left.
 */
#include "engine/web/ContentRange.h"

#include <charconv>
#include <limits>

namespace kiln::engine {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Reads a run of decimal digits (at least one) from the front of text.
std::optional<std::int64_t> TakeNumber(std::string_view& text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    // Only digits are counted, so a sign is refused here, although from_chars itself would accept
    // a minus.
    if (digits == 0) return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + digits, value);
    // from_chars reports a number too large for 64 bits through ec, so overflow fails instead of
    // wrapping.
    if (ec != std::errc() || end != text.data() + digits) return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

bool TakeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

std::optional<ContentRange> ParseContentRange(std::string_view value) {
    std::string_view text = Trim(value);
    constexpr std::string_view kUnit = "bytes";
    // Ensures the loop below stays in range and that something follows the unit.
    if (text.size() <= kUnit.size()) return std::nullopt;
    for (std::size_t i = 0; i < kUnit.size(); ++i) {
        char c = text[i];
        // Lowercases ASCII letters only, so "Bytes" matches whatever the locale.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kUnit[i]) return std::nullopt;
    }
    text.remove_prefix(kUnit.size());
    // Requires a space after the unit: "bytes=0-1/2" and "bytesx 0-1/2" stop here.
    if (text.empty() || text.front() != ' ') return std::nullopt;
    text = Trim(text);

    ContentRange range;
    if (TakeChar(text, '*')) {
        if (!TakeChar(text, '/')) return std::nullopt;
        auto total = TakeNumber(text);
        if (!total || !text.empty()) return std::nullopt;
        range.total = *total;
        return range;
    }
    auto first = TakeNumber(text);
    if (!first || !TakeChar(text, '-')) return std::nullopt;
    auto last = TakeNumber(text);
    if (!last || *last < *first || !TakeChar(text, '/')) return std::nullopt;
    // Length() is last - first + 1: a last position of the largest number has no length.
    if (*last == std::numeric_limits<std::int64_t>::max()) return std::nullopt;
    range.first = *first;
    range.last = *last;
    if (TakeChar(text, '*')) {
        if (!text.empty()) return std::nullopt;
        return range;
    }
    auto total = TakeNumber(text);
    // Positions count from zero, so last must be below total: "0-999/1000" passes with a length of
    // 1000, "0-1000/1000" does not.
    if (!total || !text.empty() || *last >= *total) return std::nullopt;
    range.total = *total;
    return range;
}

}  // namespace kiln::engine
