#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Vector4.h"

namespace kiln::engine {
class Texture2D;
}

namespace kiln::uikit {

/// One picture of an atlas: its rectangle in the atlas texture and its borders (for sliced
/// sprites), in pixels.
struct UISpriteData {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int borderLeft = 0;
    int borderRight = 0;
    int borderTop = 0;
    int borderBottom = 0;
};

/// A sprite atlas: a texture and the named pictures on it. It lives as a component on an
/// object of its own, which the sprites using it name.
class UIAtlas : public kiln::engine::Component {
public:
    UIAtlas() = default;

    std::vector<UISpriteData> spriteList;
    /// The atlas texture (none: a texture-less atlas, as headless tests use).
    kiln::engine::Texture2D* GetTexture() const;
    void SetTexture(kiln::engine::Texture2D* texture);

    /// The picture of that name, or nullptr.
    const UISpriteData* GetSprite(const std::string& name) const;
    /// The names of all pictures, in list order.
    std::vector<std::string> GetListOfSprites() const;

    static void Register();

private:
    kiln::engine::Handle<kiln::engine::Texture2D> m_texture;
};

}  // namespace kiln::uikit
