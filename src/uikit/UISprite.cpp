/*
 * Ties a widget to one named picture of an atlas. The atlas is found on first use from its path
 * and kept in a handle, and the picture is looked up by name at each request, so a changed name or
 * atlas needs no refresh here.
 */
#include "uikit/UISprite.h"

#include "engine/ComponentRegistry.h"
#include "uikit/UIAtlas.h"
#include "uikit/UITools.h"

namespace kiln::uikit {

UIAtlas* UISprite::GetAtlas() const {
    // The path is tried only while the handle is empty, so an atlas given to SetAtlas takes
    // precedence. A failed lookup stores nothing and is repeated at the next call.
    if (!m_atlas && !atlasPath.empty())
        if (auto* o = UITools::ResolvePath(this, atlasPath))
            if (auto* a = o->GetComponent<UIAtlas>()) m_atlas = a->GetHandle<UIAtlas>();
    return m_atlas.Get();
}

void UISprite::SetAtlas(UIAtlas* atlas) {
    m_atlas = atlas ? atlas->GetHandle<UIAtlas>() : nullptr;
}

const UISpriteData* UISprite::GetAtlasSprite() const {
    UIAtlas* a = GetAtlas();
    return a ? a->GetSprite(m_spriteName) : nullptr;
}

void UISprite::MakePixelPerfect() {
    // Without an atlas or a matching picture the size stays as it is.
    if (const UISpriteData* s = GetAtlasSprite()) SetDimensions(s->width, s->height);
}

void UISprite::Register() {
    using nlohmann::json;
    auto b = kiln::engine::ComponentRegistry::Register<UISprite>("UISprite");
    UIWidget::AddFields(b);
    // The type is stored as its number (Filled is 3), so reordering the enumerators changes what
    // existing data means.
    b.Field(
         "spriteName", [](UISprite& s, const json& j) { s.SetSpriteName(j.get<std::string>()); },
         [](const UISprite& s) { return json(s.GetSpriteName()); })
        .Field("atlas", &UISprite::atlasPath)
        .Field("fillAmount", &UISprite::fillAmount)
        .Field(
            "type", [](UISprite& s, const json& j) { s.type = static_cast<Type>(j.get<int>()); },
            [](const UISprite& s) { return json(static_cast<int>(s.type)); });
}

}  // namespace kiln::uikit
