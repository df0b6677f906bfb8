/*
 * Makes atlases and sprites available to Lua. Atlas queries take a picture name and return plain
 * values, so scripts never receive a UISpriteData pointer; a sprite's atlas and name go through
 * the C++ accessors in both directions.
 */
#include "uikit/UISprite.h"
#include "engine/SceneObject.h"
#include "uikit/UIAtlas.h"
#include "uikit/UIKitLua.h"

namespace kiln::uikit {

void RegisterUISpriteLua(kiln::lua::Registry& r) {
    kiln::lua::Class<UIAtlas>(r, "UIAtlas")
        .base<kiln::engine::Component>()
        .func("GetListOfSprites", &UIAtlas::GetListOfSprites)
        .func(
            "HasSprite",
            +[](UIAtlas& a, const std::string& name) { return a.GetSprite(name) != nullptr; })
        .func(
            "GetSpriteSize", +[](UIAtlas& a, const std::string& name) {
                const UISpriteData* s = a.GetSprite(name);
                // An unknown name yields a default Vector2 instead of an error; HasSprite tells a
                // script whether the name exists.
                return s ? kiln::engine::Vector2(static_cast<float>(s->width),
                                                 static_cast<float>(s->height))
                         : kiln::engine::Vector2();
            });
    kiln::lua::Class<UISprite>(r, "UISprite")
        .base<UIWidget>()
        .prop("atlas", &UISprite::GetAtlas, &UISprite::SetAtlas)
        .prop("spriteName", &UISprite::GetSpriteName, &UISprite::SetSpriteName)
        .var("fillAmount", &UISprite::fillAmount)
        .func("MakePixelPerfect", &UISprite::MakePixelPerfect);
}

}  // namespace kiln::uikit
