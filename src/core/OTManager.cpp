/*
 * Turns key=value text assets into a table of display texts and fills numbered placeholders when a
 * text is read. Loading goes from LoadOT through AddOT to Parse, which cuts the text at comments;
 * ParsePiece then finds the keys of one piece and CleanValue tidies each value. Reading goes
 * through GetOT, directly or by the static Get on the shared instance. Positions are byte offsets
 * into UTF-8 text, and characters are decoded only to classify them.
 */
#include "core/OTManager.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <optional>

#include "assets/Resourcer.h"
#include "engine/Log.h"

namespace Core::Manager {

namespace {

// One decoded character: its code point (negative for an ill-formed byte) and its byte range.
struct Char {
    UChar32 c;
    size_t begin, end;
};

// Needs i < s.size(), because U8_NEXT reads a byte without checking. It advances at least one byte
// even on ill-formed input, which is what lets the scanning loops end. Offsets pass through
// int32_t, so the text must be smaller than 2 GB.
Char At(std::string_view s, size_t i) {
    UChar32 c = 0;
    int32_t next = static_cast<int32_t>(i);
    U8_NEXT(s.data(), next, static_cast<int32_t>(s.size()), c);
    return {c, i, static_cast<size_t>(next)};
}

// The character that ends just before byte i.
Char Before(std::string_view s, size_t i) {
    UChar32 c = 0;
    int32_t prev = static_cast<int32_t>(i);
    U8_PREV(s.data(), 0, prev, c);
    return {c, static_cast<size_t>(prev), i};
}

bool IsWordChar(UChar32 c) {
    // An ill-formed byte therefore ends a key run, like punctuation does.
    if (c < 0) return false;
    if (c == '_') return true;
    const int8_t type = u_charType(c);
    return u_isalpha(c) || type == U_NON_SPACING_MARK || type == U_DECIMAL_DIGIT_NUMBER;
}

bool IsSpace(UChar32 c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' ||
           (c > 0x7f && u_isUWhiteSpace(c));
}

// The value as stored: tabs and line breaks removed, then "\n" escapes turned into line breaks.
std::string CleanValue(std::string_view raw) {
    std::string kept;
    kept.reserve(raw.size());
    for (char ch : raw)
        if (ch != '\t' && ch != '\r' && ch != '\n') kept.push_back(ch);
    std::string out;
    out.reserve(kept.size());
    // A second pass is needed: in a single one, the line breaks made here could be mistaken for
    // raw ones and removed. A backslash, a raw line break and an 'n' in a row also end up as a
    // line break, since the first pass joins the outer two.
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] == '\\' && i + 1 < kept.size() && kept[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(kept[i]);
        }
    }
    return out;
}

// Splits one comment-free piece at its keys.
void ParsePiece(std::string_view piece, std::vector<std::pair<std::string, std::string>>& out) {
    struct Key {
        size_t begin, eq;  // the key's first byte and its '='
    };
    std::vector<Key> keys;
    size_t runBegin = 0;
    bool inRun = false;
    for (size_t i = 0; i < piece.size();) {
        const Char ch = At(piece, i);
        if (IsWordChar(ch.c)) {
            if (!inRun) runBegin = ch.begin;
            inRun = true;
        } else {
            // The '=' must touch the run: "a=1" has a key, "a =1" has none, because the space has
            // already ended the run.
            if (inRun && ch.c == '=') keys.push_back({runBegin, ch.begin});
            inRun = false;
        }
        i = ch.end;
    }
    // In "a=1 b=2" the keys start at 0 and 4 with '=' at 1 and 5, so a gets bytes 2 to 3, "1 "
    // with its space, and b gets "2". A word directly before '=' inside a value starts a new key:
    // "x=a=b" gives x an empty text and a the text "b".
    for (size_t k = 0; k < keys.size(); ++k) {
        const size_t valueBegin = keys[k].eq + 1;
        const size_t valueEnd = k + 1 < keys.size() ? keys[k + 1].begin : piece.size();
        out.emplace_back(std::string(piece.substr(keys[k].begin, keys[k].eq - keys[k].begin)),
                         CleanValue(piece.substr(valueBegin, valueEnd - valueBegin)));
    }
}

}  // namespace

OTManager& OTManager::instance() {
    static OTManager table;
    return table;
}

std::vector<std::pair<std::string, std::string>> OTManager::Parse(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t pieceBegin = 0;
    while (pieceBegin <= text.size()) {
        // In "A=1 // note\n\nB=2" the slashes are at 4, the piece shrinks to "A=1", and reading
        // goes on at B, byte 13. A "//" within a value counts as a comment too.
        const size_t slash = text.find("//", pieceBegin);
        if (slash == std::string_view::npos) {
            ParsePiece(text.substr(pieceBegin), out);
            break;
        }
        // The white space before the comment goes with it.
        size_t pieceEnd = slash;
        while (pieceEnd > pieceBegin) {
            const Char ch = Before(text, pieceEnd);
            // Before may look back as far as byte 0, so this check keeps the piece from shrinking
            // past its own start.
            if (ch.begin < pieceBegin || !IsSpace(ch.c)) break;
            pieceEnd = ch.begin;
        }
        if (pieceEnd > pieceBegin) ParsePiece(text.substr(pieceBegin, pieceEnd - pieceBegin), out);
        // The rest of the line, then every white space after it.
        size_t next = text.find('\n', slash);
        next = next == std::string_view::npos ? text.size() : next;
        while (next < text.size()) {
            const Char ch = At(text, next);
            if (!IsSpace(ch.c)) break;
            next = ch.end;
        }
        if (next >= text.size()) break;
        pieceBegin = next;
    }
    return out;
}

bool OTManager::ContainsOT(const std::string& key) const {
    return _text.contains(key);
}

void OTManager::AddOT(const std::string& key, const std::string& value) {
    // emplace leaves an existing entry untouched and reports that through second.
    if (!_text.emplace(key, value).second)
        kiln::engine::Log::Error("AddOT - Error: Duplicate " + key + " in OT files");
}

void OTManager::AddOT(std::string_view text) {
    // This also overwrites keys from earlier loads and, unlike the two-argument form, logs
    // nothing.
    for (auto& [key, value] : Parse(text)) _text[std::move(key)] = std::move(value);
}

void OTManager::Clear() {
    _text.clear();
}

void OTManager::LoadOT(const std::string& tag, const std::string& name) {
    if (std::optional<std::string> text = Utilities::Resourcer::GetText(tag, name)) AddOT(*text);
}

void OTManager::LoadDefaultOT() {
    LoadOT(kDefaultTag, kDefaultName);
}

std::string OTManager::GetOT(const std::string& key, const std::vector<std::string>& args) {
    const auto it = _text.find(key);
    // A missing key gives the same empty string as a key stored with empty text; ContainsOT tells
    // them apart.
    if (it == _text.end()) return {};
    const std::string& text = it->second;
    if (args.empty()) return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // With arguments "7" and "9", "#1/#2 #3" becomes "7/9 #3". One digit is read, so "#12" is
        // argument 1 followed by a 2. Inserted arguments are not scanned again, so a "#1" inside
        // one stays as it is.
        if (text[i] == '#' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(text[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string OTManager::Get(const std::string& key, const std::vector<std::string>& args) {
    return instance().GetOT(key, args);
}

}  // namespace Core::Manager
