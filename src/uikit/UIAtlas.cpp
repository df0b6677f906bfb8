/*
 * Keeps a texture handle and a list of named rectangles, finds a rectangle by name with a linear
 * search, and reads and writes the list as JSON. The texture is not among the registered fields;
 * it comes in through SetTexture.
 */
#include "uikit/UIAtlas.h"

#include "engine/ComponentRegistry.h"
#include "engine/Texture2D.h"

namespace kiln::uikit {

kiln::engine::Texture2D* UIAtlas::GetTexture() const {
    return m_texture.Get();
}

void UIAtlas::SetTexture(kiln::engine::Texture2D* texture) {
    m_texture = texture ? texture->GetHandle<kiln::engine::Texture2D>() : nullptr;
}

// The first match wins when names repeat. The result points into spriteList, so adding, removing
// or reloading entries can leave it dangling.
const UISpriteData* UIAtlas::GetSprite(const std::string& name) const {
    for (const UISpriteData& s : spriteList)
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<std::string> UIAtlas::GetListOfSprites() const {
    std::vector<std::string> names;
    for (const UISpriteData& s : spriteList) names.push_back(s.name);
    return names;
}

void UIAtlas::Register() {
    using nlohmann::json;
    // "sprites": [ { "name": "05", "x": 0, "y": 0, "width": 32, "height": 32 }, ... ]
    kiln::engine::ComponentRegistry::Register<UIAtlas>("UIAtlas").Field(
        "sprites",
        [](UIAtlas& a, const json& j) {
            // Loading replaces the list, so reading the same data twice leaves no duplicates.
            a.spriteList.clear();
            for (const json& e : j) {
                UISpriteData s;
                // A missing key gives an empty name or 0; a value of the wrong kind, such as a
                // string for x, makes nlohmann::json throw.
                s.name = e.value("name", "");
                s.x = e.value("x", 0);
                s.y = e.value("y", 0);
                s.width = e.value("width", 0);
                s.height = e.value("height", 0);
                s.borderLeft = e.value("borderLeft", 0);
                s.borderRight = e.value("borderRight", 0);
                s.borderTop = e.value("borderTop", 0);
                s.borderBottom = e.value("borderBottom", 0);
                a.spriteList.push_back(s);
            }
        },
        [](const UIAtlas& a) {
            // Starting from an explicit array makes an empty list come out as [] and not as null.
            json out = json::array();
            for (const UISpriteData& s : a.spriteList)
                out.push_back({{"name", s.name},
                               {"x", s.x},
                               {"y", s.y},
                               {"width", s.width},
                               {"height", s.height},
                               {"borderLeft", s.borderLeft},
                               {"borderRight", s.borderRight},
                               {"borderTop", s.borderTop},
                               {"borderBottom", s.borderBottom}});
            return out;
        });
}

}  // namespace kiln::uikit
