#pragma once

#include "engine/Handle.h"
#include "engine/Rect.h"
#include "uikit/UIWidget.h"

namespace kiln::engine {
class Texture2D;
}

namespace kiln::uikit {

/// A widget showing a whole texture (or the part `uvRect` selects, 0..1 each way).
class UITexture : public UIWidget {
public:
    UITexture() = default;

    kiln::engine::Texture2D* GetMainTexture() const { return m_texture.Get(); }
    void SetMainTexture(kiln::engine::Texture2D* texture);
    const kiln::engine::Rect& GetUVRect() const { return m_uvRect; }
    void SetUVRect(const kiln::engine::Rect& rect) { m_uvRect = rect; }
    /// Sets the size to the texture's size.
    void MakePixelPerfect();

    const void* MaterialKey() const override { return m_texture.Get(); }

    static void Register();

private:
    kiln::engine::Handle<kiln::engine::Texture2D> m_texture;
    kiln::engine::Rect m_uvRect{0, 0, 1, 1};
};

}  // namespace kiln::uikit
