/*
 * Turns JSON text into glyph metrics and answers how far one character moves the pen. FromFont
 * hands the holder's bytes to FromJson, which fills a new object field by field; Advance then
 * looks for the exact character before falling back on its width class.
 */
#include "uikit/UIFont.h"

#include <nlohmann/json.hpp>

#include "engine/Font.h"
#include "uikit/UITextPrinter.h"

namespace kiln::uikit {

std::shared_ptr<UIFont> UIFont::Default() {
    static const std::shared_ptr<UIFont> font = std::make_shared<UIFont>();
    return font;
}

std::shared_ptr<UIFont> UIFont::FromJson(const std::string& text) {
    auto font = std::make_shared<UIFont>();
    // With exceptions switched off, malformed text parses to a discarded value that is not an
    // object, so the defaults come back instead of a throw.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return font;
    auto num = [&j](const char* key, float fallback) {
        auto it = j.find(key);
        return it != j.end() && it->is_number() ? it->get<float>() : fallback;
    };
    font->size = static_cast<int>(num("size", 20));
    // The size is settled before the other fields because their fallbacks derive from it: a text
    // with only size 30 gives line height 30, narrow advance 15 and wide advance 30.
    if (font->size <= 0) font->size = 20;
    font->lineHeight = static_cast<int>(num("lineHeight", static_cast<float>(font->size)));
    font->defaultAdvance = num("defaultAdvance", font->size * 0.5f);
    font->wideAdvance = num("wideAdvance", static_cast<float>(font->size));
    if (auto it = j.find("advances"); it != j.end() && it->is_object())
        for (auto& [key, value] : it->items()) {
            const std::u32string chars = UITextPrinter::Decode(key);
            // A key must decode to exactly one character, since the map is looked up by single
            // code points; longer or empty keys are skipped.
            if (chars.size() == 1 && value.is_number())
                font->advances[chars[0]] = value.get<float>();
        }
    return font;
}

std::shared_ptr<UIFont> UIFont::FromFont(const kiln::engine::Font& f) {
    const auto& bytes = f.Bytes();
    auto font = FromJson(std::string(bytes.begin(), bytes.end()));
    font->name = f.GetName();
    return font;
}

float UIFont::Advance(char32_t c) const {
    if (auto it = advances.find(c); it != advances.end()) return it->second;
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? wideAdvance : defaultAdvance;
}

}  // namespace kiln::uikit
