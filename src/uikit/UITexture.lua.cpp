/*
 * Binds UITexture to Lua on top of UIWidget, with the texture readable and writable, its size
 * read-only and the UV rectangle exchanged as plain numbers.
 */
#include "uikit/UITexture.h"
#include "engine/SceneObject.h"
#include "engine/Texture2D.h"
#include "uikit/UIKitLua.h"

namespace kiln::uikit {

void RegisterUITextureLua(kiln::lua::Registry& r) {
    // The cast selects the one-argument setter, so assigning mainTexture records a size only for a
    // 2D texture.
    kiln::lua::Class<UITexture>(r, "UITexture")
        .base<UIWidget>()
        .prop("mainTexture", &UITexture::GetMainTexture,
              static_cast<void (UITexture::*)(kiln::engine::Object*)>(&UITexture::SetMainTexture))
        .prop("textureWidth", &UITexture::GetTextureWidth)
        .prop("textureHeight", &UITexture::GetTextureHeight)
        .func(
            "GetUVRect",
            +[](UITexture& t) {
                // In the returned vector z and w are the width and height, not the far corner.
                const auto& u = t.GetUVRect();
                return kiln::engine::Vector4(u.x, u.y, u.width, u.height);
            })
        .func(
            "SetUVRect",
            +[](UITexture& t, float x, float y, float w, float h) {
                t.SetUVRect({x, y, w, h});
            })
        .func("MakePixelPerfect", &UITexture::MakePixelPerfect);
}

}  // namespace kiln::uikit
