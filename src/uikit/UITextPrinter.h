#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace kiln::uikit {

class UIFont;
class UILabel;

/// Lays text out as a label would print it, from a font's metrics.
///
/// Text may carry markup when `encoding` is on: "[RRGGBB]" or "[RRGGBBAA]" starts a colour
/// (hex digits), "[-]" returns to the colour before it, and "[b]", "[i]", "[u]", "[s]", "[sub]",
/// "[sup]" with their closing forms are style marks; markup prints nothing. "\n" breaks a line;
/// with a positive width, lines wrap at spaces (or anywhere in a word longer than the line).
///
/// Positions are in the label's units with the origin at the top-left of the text: x to the
/// right, y downwards negative. Each printed character has two vertices, its bottom-left and
/// top-right corners, and the index of the character in the given text.
class UITextPrinter {
public:
    struct Settings {
        std::shared_ptr<const UIFont> font;
        int fontSize = 20;
        float spacingX = 0;
        float spacingY = 0;
        float width = 0;   ///< wrap width (0 or less: no wrapping)
        float height = 0;  ///< with `maxLines`, lines beyond are cut (0: no limit)
        int maxLines = 0;
        bool encoding = true;
        kiln::engine::Color color = kiln::engine::Color::White();
    };
    /// One printed character.
    struct Glyph {
        char32_t ch = 0;
        int index = 0;  ///< index of the character in the text (in UTF-32 characters)
        int line = 0;
        float x = 0;
        float y = 0;  ///< top of its line (0, -lineStep, ...)
        float advance = 0;
        kiln::engine::Color color;
    };

    /// The settings of a label (its font, size, spacing, width for wrapping).
    static Settings Prepare(const UILabel& label);

    /// Every printed character of `text`.
    static std::vector<Glyph> Print(const std::string& text, const Settings& s);
    /// Width and height of the printed text.
    static kiln::engine::Vector2 CalculatePrintedSize(const std::string& text, const Settings& s);
    /// Two vertices per printed character (bottom-left, top-right) and its text index.
    static void PrintExactCharacterPositions(const std::string& text, const Settings& s,
                                             std::vector<kiln::engine::Vector3>& verts,
                                             std::vector<int>& indices);
    /// The caret positions: before each printed character's left edge and its centre line.
    static void PrintApproximateCharacterPositions(const std::string& text, const Settings& s,
                                                   std::vector<kiln::engine::Vector3>& verts,
                                                   std::vector<int>& indices);
    /// The text with its line breaks where wrapping puts them; false when lines were cut.
    static bool WrapText(const std::string& text, const Settings& s, std::string& wrapped);
    /// The text without markup.
    static std::string StripSymbols(const std::string& text);

    /// UTF-8 to characters and back (invalid bytes become U+FFFD).
    static std::u32string Decode(const std::string& utf8);
    static std::string Encode(const std::u32string& text);
    /// Length of a markup tag at `i` (0 when none starts there); sets `color` for colour tags,
    /// `pop` for "[-]".
    static int ParseSymbol(const std::u32string& text, size_t i, kiln::engine::Color* color,
                           bool* pop);
};

}  // namespace kiln::uikit
