/*
 * Keeps a handle to the shown texture next to a pixel size recorded at the moment it is set. The
 * short setter works out the size and hands over to the long one, and MakePixelPerfect later reads
 * only the recorded numbers.
 */
#include "uikit/UITexture.h"

#include "engine/ComponentRegistry.h"
#include "engine/Texture2D.h"

namespace kiln::uikit {

void UITexture::SetMainTexture(kiln::engine::Object* texture) {
    // An object that is not a Texture2D fails the cast and is recorded as 0 by 0.
    auto* t2d = dynamic_cast<kiln::engine::Texture2D*>(texture);
    SetMainTexture(texture, t2d ? t2d->Width() : 0, t2d ? t2d->Height() : 0);
}

void UITexture::SetMainTexture(kiln::engine::Object* texture, int width, int height) {
    m_texture = texture ? texture->GetHandle<kiln::engine::Object>() : nullptr;
    m_textureWidth = texture ? width : 0;
    m_textureHeight = texture ? height : 0;
}

void UITexture::MakePixelPerfect() {
    if (m_texture) SetDimensions(m_textureWidth, m_textureHeight);
}

void UITexture::Register() {
    auto b = kiln::engine::ComponentRegistry::Register<UITexture>("UITexture");
    UIWidget::AddFields(b);
    b.Field("uvRect", &UITexture::m_uvRect);
}

}  // namespace kiln::uikit
