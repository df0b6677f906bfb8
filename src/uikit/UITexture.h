#pragma once

#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "uikit/UIWidget.h"

namespace kiln::engine {
class Texture2D;
}

namespace kiln::uikit {

/// A widget showing a whole texture (or the part `uvRect` selects, 0..1 each way). The texture
/// is any engine object that stands for one: a 2D texture gives its own size; other kinds (a
/// render texture) are set with their size.
class UITexture : public UIWidget {
public:
    UITexture() = default;

    kiln::engine::Object* GetMainTexture() const { return m_texture.Get(); }
    void SetMainTexture(kiln::engine::Object* texture);
    void SetMainTexture(kiln::engine::Object* texture, int width, int height);
    /// The texture's size in pixels (0 without a texture).
    int GetTextureWidth() const { return m_texture ? m_textureWidth : 0; }
    int GetTextureHeight() const { return m_texture ? m_textureHeight : 0; }
    const kiln::engine::Rect& GetUVRect() const { return m_uvRect; }
    void SetUVRect(const kiln::engine::Rect& rect) { m_uvRect = rect; }
    /// Sets the size to the texture's size.
    void MakePixelPerfect();

    const void* MaterialKey() const override { return m_texture.Get(); }

    static void Register();

private:
    kiln::engine::Handle<kiln::engine::Object> m_texture;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    kiln::engine::Rect m_uvRect{0, 0, 1, 1};
};

}  // namespace kiln::uikit
