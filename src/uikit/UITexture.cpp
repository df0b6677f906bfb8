#include "uikit/UITexture.h"

#include "engine/ComponentRegistry.h"
#include "engine/Texture2D.h"

namespace kiln::uikit {

void UITexture::SetMainTexture(kiln::engine::Texture2D* texture) {
    m_texture = texture ? texture->GetHandle<kiln::engine::Texture2D>() : nullptr;
}

void UITexture::MakePixelPerfect() {
    if (auto* t = m_texture.Get()) SetDimensions(t->Width(), t->Height());
}

void UITexture::Register() {
    auto b = kiln::engine::ComponentRegistry::Register<UITexture>("UITexture");
    UIWidget::AddFields(b);
    b.Field("uvRect", &UITexture::m_uvRect);
}

}  // namespace kiln::uikit
