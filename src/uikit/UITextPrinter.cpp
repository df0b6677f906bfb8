/*
 * Lays out label text as positioned glyphs and answers size, position and wrapping questions from
 * that layout. Prepare gathers a label's settings; Print decodes the UTF-8 text, consumes the
 * markup tags and assigns lines and positions, and the measuring and wrapping methods all build on
 * its result. Lines start at y 0 and go downwards into negative values. Glyph indices count
 * decoded characters, tags included, not bytes of the source string.
 */
#include "uikit/UITextPrinter.h"

#include <algorithm>

#include "uikit/UIFont.h"
#include "uikit/UILabel.h"

namespace kiln::uikit {

using kiln::engine::Color;
using kiln::engine::Vector2;
using kiln::engine::Vector3;

std::u32string UITextPrinter::Decode(const std::string& s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // can't start a sequence.
        const int n = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        bool ok = n > 0;
        char32_t cp = n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; ok && k <= n; ++k) {
            if (i + k >= s.size()) {
                ok = false;
                break;
            }
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) ok = false;
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 =
            // 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // A malformed or cut-off sequence yields one replacement character and skips a single
        // byte, so decoding picks up again at the next valid lead byte.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(n) + 1;
    }
    return out;
}

// The inverse of Decode for well-formed text; a replacement character is written as its own three
// bytes, so the malformed input isn't restored.
std::string UITextPrinter::Encode(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {
// Value of a hexadecimal digit, or -1, which makes ParseSymbol reject the tag.
int Hex(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}
}  // namespace

// Returns the tag's length in characters, brackets included, or 0 when the text at `i` is no known
// tag and has to be printed as it stands. Both out parameters may be null, as StripSymbols passes
// them.
int UITextPrinter::ParseSymbol(const std::u32string& t, size_t i, Color* color, bool* pop) {
    if (i >= t.size() || t[i] != '[') return 0;
    const size_t close = t.find(']', i);
    if (close == std::u32string::npos) return 0;
    const std::u32string inner = t.substr(i + 1, close - i - 1);
    const int len = static_cast<int>(close - i + 1);
    if (inner == U"-") {
        if (pop) *pop = true;
        return len;
    }
    static const std::u32string styles[] = {U"b",   U"/b",   U"i",    U"/i",  U"u",
                                            U"/u",  U"s",    U"/s",   U"sub", U"/sub",
                                            U"sup", U"/sup", U"/url", U"c",   U"/c"};
    for (const auto& s : styles)
        if (inner == s) return len;
    if (inner.size() == 6 || inner.size() == 8) {
        int v[8];
        // All digits are checked before the colour is written, so a rejected tag leaves it
        // untouched.
        for (size_t k = 0; k < inner.size(); ++k)
            if ((v[k] = Hex(inner[k])) < 0) return 0;
        if (color) {
            // "[ff8000]" gives red 1, green 128 / 255 and blue 0; with only six digits alpha is 1.
            color->r = (v[0] * 16 + v[1]) / 255.0f;
            color->g = (v[2] * 16 + v[3]) / 255.0f;
            color->b = (v[4] * 16 + v[5]) / 255.0f;
            color->a = inner.size() == 8 ? (v[6] * 16 + v[7]) / 255.0f : 1.0f;
        }
        return len;
    }
    return 0;
}

std::string UITextPrinter::StripSymbols(const std::string& text) {
    const std::u32string t = Decode(text);
    std::u32string out;
    for (size_t i = 0; i < t.size();) {
        const int n = ParseSymbol(t, i, nullptr, nullptr);
        if (n > 0) {
            i += n;
            continue;
        }
        out.push_back(t[i++]);
    }
    return Encode(out);
}

UITextPrinter::Settings UITextPrinter::Prepare(const UILabel& label) {
    Settings s;
    s.font = label.GetFont();
    s.fontSize = label.GetFontSize();
    s.spacingX = label.spacingX;
    s.spacingY = label.spacingY;
    const bool wraps = label.overflowMethod != UILabel::Overflow::ResizeFreely;
    // Width 0 turns wrapping off in Print.
    s.width = wraps ? static_cast<float>(label.GetWidth()) : 0;
    s.height = static_cast<float>(label.GetHeight());
    s.maxLines = label.maxLineCount;
    s.encoding = label.supportEncoding;
    s.color = label.GetColor();
    return s;
}

std::vector<UITextPrinter::Glyph> UITextPrinter::Print(const std::string& text, const Settings& s) {
    std::shared_ptr<const UIFont> font = s.font ? s.font : UIFont::Default();
    const float scale = font->size > 0 ? static_cast<float>(s.fontSize) / font->size : 1.0f;
    const float lineStep = font->lineHeight * scale + s.spacingY;
    const std::u32string t = Decode(text);

    // First pass: the printable characters with their colour and advance.
    std::vector<Glyph> chars;
    // The base colour stays at the bottom of the stack and is never popped, so `back()` is valid
    // even after surplus "[-]" tags.
    std::vector<Color> stack{s.color};
    for (size_t i = 0; i < t.size();) {
        if (s.encoding) {
            Color c = stack.back();
            bool pop = false;
            const int n = ParseSymbol(t, i, &c, &pop);
            if (n > 0) {
                if (pop) {
                    if (stack.size() > 1) stack.pop_back();
                } else if (!(c == stack.back())) {
                    stack.push_back(c);
                }
                i += n;
                continue;
            }
        }
        Glyph g;
        g.ch = t[i];
        g.index = static_cast<int>(i);
        g.color = stack.back();
        // A line break becomes a glyph here only so that the second pass can see it; it never
        // reaches the output.
        g.advance = g.ch == '\n' ? 0 : font->Advance(g.ch) * scale;
        chars.push_back(g);
        ++i;
    }
    // Second pass: lines, wrapping at spaces where the width is exceeded.
    std::vector<Glyph> out;
    int line = 0;
    float x = 0;
    size_t lineStart = 0;  // index in `out` of the line's first glyph
    for (size_t k = 0; k < chars.size(); ++k) {
        Glyph g = chars[k];
        if (g.ch == '\n') {
            ++line;
            x = 0;
            lineStart = out.size();
            continue;
        }
        // Requiring x > 0 lets a glyph wider than the whole line stay at the line's start instead
        // of wrapping again. The small tolerance absorbs rounding in the summed advances.
        if (s.width > 0 && x > 0 && x + g.advance > s.width + 0.01f) {
            // Break at the last space of this line when there is one.
            size_t breakAt = out.size();
            // `breakAt` is the index just after the space. If the line has none it stays at the
            // end, and the word is split before the current glyph.
            for (size_t m = out.size(); m > lineStart; --m)
                if (out[m - 1].ch == ' ') {
                    breakAt = m;
                    break;
                }
            if (g.ch == ' ') {
                ++line;
                x = 0;
                lineStart = out.size();
                continue;  // the space that breaks is not printed
            }
            ++line;
            lineStart = breakAt;
            x = 0;
            if (breakAt == out.size() && out.back().ch == ' ') {
                out.pop_back();  // the space that ends the line is not printed
                lineStart = out.size();
            } else if (breakAt < out.size()) {
                // Move the word after the space to the new line.
                out.erase(out.begin() + static_cast<long>(breakAt) - 1);  // the space
                lineStart = breakAt - 1;
                for (size_t m = lineStart; m < out.size(); ++m) {
                    out[m].line = line;
                    out[m].x = x;
                    out[m].y = -line * lineStep;
                    x += out[m].advance + s.spacingX;
                }
            }
        }
        g.line = line;
        g.x = x;
        g.y = -line * lineStep;
        x += g.advance + s.spacingX;
        out.push_back(g);
    }
    // Lines over the limit are dropped only after layout, so the limit doesn't influence where
    // lines break.
    if (s.maxLines > 0)
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [&](const Glyph& g) { return g.line >= s.maxLines; }),
                  out.end());
    return out;
}

Vector2 UITextPrinter::CalculatePrintedSize(const std::string& text, const Settings& s) {
    std::shared_ptr<const UIFont> font = s.font ? s.font : UIFont::Default();
    const float scale = font->size > 0 ? static_cast<float>(s.fontSize) / font->size : 1.0f;
    const float lineHeight = font->lineHeight * scale;
    const std::vector<Glyph> glyphs = Print(text, s);
    if (text.empty()) return {0, 0};
    float w = 0;
    int lines = 1;
    for (const Glyph& g : glyphs) {
        w = std::max(w, g.x + g.advance);
        lines = std::max(lines, g.line + 1);
    }
    // Explicit trailing line breaks count as lines too.
    int breaks = 0;
    // Print gives no glyph for a line break, so "a\n" would otherwise count as one line instead of
    // two.
    for (char c : StripSymbols(text))
        if (c == '\n') ++breaks;
    lines = std::max(lines, breaks + 1);
    if (s.maxLines > 0) lines = std::min(lines, s.maxLines);
    // Spacing lies only between lines: 3 lines of height 20 with spacing 4 make 3 * 20 + 2 * 4 =
    // 68.
    return {w, lines * lineHeight + (lines - 1) * s.spacingY};
}

void UITextPrinter::PrintExactCharacterPositions(const std::string& text, const Settings& s,
                                                 std::vector<Vector3>& verts,
                                                 std::vector<int>& indices) {
    std::shared_ptr<const UIFont> font = s.font ? s.font : UIFont::Default();
    const float scale = font->size > 0 ? static_cast<float>(s.fontSize) / font->size : 1.0f;
    const float lineHeight = font->lineHeight * scale;
    for (const Glyph& g : Print(text, s)) {
        // Two corners per glyph, bottom left then top right, so the glyph of an added index k has
        // its corners at 2k and 2k + 1 when the lists start empty. Both lists are appended to, not
        // cleared.
        verts.push_back({g.x, g.y - lineHeight, 0});
        verts.push_back({g.x + g.advance, g.y, 0});
        indices.push_back(g.index);
    }
}

void UITextPrinter::PrintApproximateCharacterPositions(const std::string& text, const Settings& s,
                                                       std::vector<Vector3>& verts,
                                                       std::vector<int>& indices) {
    std::shared_ptr<const UIFont> font = s.font ? s.font : UIFont::Default();
    const float scale = font->size > 0 ? static_cast<float>(s.fontSize) / font->size : 1.0f;
    const float half = font->lineHeight * scale * 0.5f;
    for (const Glyph& g : Print(text, s)) {
        // One point per glyph, on its left edge at half the line height, so here positions and
        // indices pair one to one.
        verts.push_back({g.x, g.y - half, 0});
        indices.push_back(g.index);
    }
}

bool UITextPrinter::WrapText(const std::string& text, const Settings& s, std::string& wrapped) {
    Settings unlimited = s;
    // With the limit left on, Print would drop the surplus glyphs itself and the cut could not be
    // noticed.
    unlimited.maxLines = 0;
    const std::vector<Glyph> glyphs = Print(text, unlimited);
    std::u32string out;
    int line = 0;
    bool cut = false;
    for (const Glyph& g : glyphs) {
        if (s.maxLines > 0 && g.line >= s.maxLines) {
            cut = true;
            break;
        }
        while (line < g.line) {
            out.push_back('\n');
            ++line;
        }
        out.push_back(g.ch);
    }
    // The text that fitted is handed over even when the result is false.
    wrapped = Encode(out);
    return !cut;
}

}  // namespace kiln::uikit
