#pragma once

#include <map>
#include <memory>
#include <string>

namespace kiln::engine {
class Font;
}

namespace kiln::uikit {

/// The glyph metrics labels print with, at the font's own size.
///
/// A font holder's bytes may carry its metrics as a JSON text:
///     { "size": 20, "lineHeight": 24, "defaultAdvance": 10, "wideAdvance": 20,
///       "advances": { "a": 9, "W": 15, ... } }
/// Anything missing takes the default: size 20, line height = size, half the size for narrow
/// characters and the full size for wide (East Asian) ones.
class UIFont {
public:
    UIFont() = default;
    /// The metrics of a font holder (the defaults when its bytes hold none).
    static std::shared_ptr<UIFont> FromFont(const kiln::engine::Font& font);
    /// The metrics from their JSON text; the defaults where it says nothing or is malformed.
    static std::shared_ptr<UIFont> FromJson(const std::string& text);
    /// The metrics labels use when they have no font.
    static std::shared_ptr<UIFont> Default();

    std::string name = "default";
    int size = 20;
    int lineHeight = 20;
    float defaultAdvance = 10;
    float wideAdvance = 20;
    std::map<char32_t, float> advances;

    /// The advance of one character at the font's own size.
    float Advance(char32_t c) const;
};

}  // namespace kiln::uikit
