/*
 * Turns paths into hashes and shared normalised texts. UTF-8 input passes through `ForEachUnit`,
 * which decodes it to UTF-16 units; UTF-16 input skips that stage. Every unit then goes through
 * `NormalizeUnit`, in `Step` for the hashes and directly in `GetUniquePath`, so the text and the
 * hash agree on letter case and separators. Changing the normalisation or the order inside `Step`
 * changes the hashes, and stored ones would no longer match.
 */
#include "assets/gameresource/ResourceHash.h"

#include <locale.h>
#include <wctype.h>

#include <unordered_set>

#include "core/StringUtil.h"

namespace GameResource {

namespace {

// The one-unit lower-case mapping of the culture-independent locale.
char16_t LowerUnit(char16_t c) {
    // ASCII is mapped without the locale: 'A' (65) gives 'a' (97).
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c;
    if (c >= 0xD800 && c <= 0xDFFF) return c;  // surrogate halves map to themselves
    // Created once and kept for the life of the process. If the locale is unavailable, units from
    // 0x80 up stay unchanged.
    static const locale_t invariant = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!invariant) return c;
    const wint_t lower = towlower_l(static_cast<wint_t>(c), invariant);
    // Only mappings that stay one BMP unit count.
    return lower <= 0xFFFF && !(lower >= 0xD800 && lower <= 0xDFFF) ? static_cast<char16_t>(lower)
                                                                    : c;
}

// Decodes UTF-8 into UTF-16 units, calling `unit` for each. Invalid sequences give U+FFFD per
// offending byte.
template <class F>
void ForEachUnit(std::string_view s, F&& unit) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        // The defaults describe an invalid byte: one replacement unit and one byte consumed. The
        // branches below overwrite both only for a complete, valid sequence, so a cut-off E2 82 at
        // the end gives two U+FFFD.
        const unsigned char b = p[i];
        std::uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            // Bytes C3 89 give (3 << 6) | 9 = 0xC9. Lead bytes C0 and C1 are excluded above
            // because they could only encode ASCII in overlong form.
            cp = ((b & 0x1Fu) << 6) | (p[i + 1] & 0x3Fu);
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 &&
                   (p[i + 2] & 0xC0) == 0x80) {
            const std::uint32_t v =
                ((b & 0x0Fu) << 12) | ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu);
            // Rejects overlong forms and encoded surrogates; the lead byte then counts as one
            // invalid byte.
            if (v >= 0x800 && !(v >= 0xD800 && v <= 0xDFFF)) {
                cp = v;
                len = 3;
            }
        } else if (b >= 0xF0 && b <= 0xF4 && i + 3 < n && (p[i + 1] & 0xC0) == 0x80 &&
                   (p[i + 2] & 0xC0) == 0x80 && (p[i + 3] & 0xC0) == 0x80) {
            const std::uint32_t v = ((b & 0x07u) << 18) | ((p[i + 1] & 0x3Fu) << 12) |
                                    ((p[i + 2] & 0x3Fu) << 6) | (p[i + 3] & 0x3Fu);
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                len = 4;
            }
        }
        // Code points beyond the BMP become a surrogate pair: 0x1F600 leaves 0xF600, giving 0xD83D
        // and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit(static_cast<char16_t>(0xD800 + (cp >> 10)));
            unit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            unit(static_cast<char16_t>(cp));
        }
        i += len;
    }
}

inline std::uint64_t Step(std::uint64_t h, char16_t c) {
    // The product wraps modulo 2^64, as FNV requires.
    h *= ResourceHash::FNV_prime;
    return h ^ static_cast<std::uint64_t>(ResourceHash::NormalizeUnit(c));
}

}  // namespace

char16_t ResourceHash::NormalizeUnit(char16_t unit) {
    return unit == u'\\' ? u'/' : LowerUnit(unit);
}

std::uint64_t ResourceHash::FNVHashForPath(const char* path) {
    if (!path) return 0;
    return FNVHashForPath(std::string_view(path));
}

std::uint64_t ResourceHash::FNVHashForPath(std::string_view path) {
    std::uint64_t h = FNV_offset_basis;
    ForEachUnit(path, [&h](char16_t c) { h = Step(h, c); });
    return h;
}

std::uint64_t ResourceHash::FNVHashForPath(std::u16string_view units) {
    std::uint64_t h = FNV_offset_basis;
    for (char16_t c : units) h = Step(h, c);
    return h;
}

const std::string& ResourceHash::GetUniquePath(std::string_view path) {
    static std::string builder;
    static std::unordered_set<std::string> interned;
    builder.clear();
    char16_t high = 0;
    ForEachUnit(path, [&](char16_t u) {
        const char16_t c = NormalizeUnit(u);
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high half is held until its low half arrives, since the pair must be written as
            // one four-byte UTF-8 sequence.
            high = c;
            return;
        }
        if (c >= 0xDC00 && c <= 0xDFFF && high) {
            StringUtil::AppendUtf8(builder, 0x10000 + ((std::uint32_t(high) - 0xD800) << 10) +
                                                (std::uint32_t(c) - 0xDC00));
            high = 0;
            return;
        }
        high = 0;
        StringUtil::AppendUtf8(builder, c);
    });
    // Set elements keep their address when the table grows, so returned references stay valid
    // while the builder is reused.
    return *interned.insert(builder).first;
}

}  // namespace GameResource
