#pragma once

#include <string>

#include "engine/Handle.h"
#include "uikit/UIWidget.h"

namespace kiln::uikit {

class UIAtlas;
struct UISpriteData;

/// A widget showing one named picture of an atlas.
class UISprite : public UIWidget {
public:
    enum class Type { Simple, Sliced, Tiled, Filled, Advanced };

    UISprite() = default;

    /// The atlas (looked up by `atlasPath` when set from a template).
    UIAtlas* GetAtlas() const;
    void SetAtlas(UIAtlas* atlas);
    const std::string& GetSpriteName() const { return m_spriteName; }
    void SetSpriteName(std::string name) { m_spriteName = std::move(name); }
    /// The picture's data in the atlas, or nullptr.
    const UISpriteData* GetAtlasSprite() const;
    /// Sets the size to the picture's size.
    void MakePixelPerfect();

    Type type = Type::Simple;
    float fillAmount = 1.0f;
    /// Path of the atlas object, as a template gives it.
    std::string atlasPath;

    const void* MaterialKey() const override { return GetAtlas(); }

    static void Register();

private:
    mutable kiln::engine::Handle<UIAtlas> m_atlas;
    std::string m_spriteName;
};

}  // namespace kiln::uikit
