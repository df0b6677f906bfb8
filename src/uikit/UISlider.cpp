/*
 * Turns pointer and key input into slider values. Press and drag both send the current touch
 * position through ScreenToValue and hand the result to SetValue, while the arrow keys step from
 * the present value. Pointer input depends on the UICamera statics for the current touch and
 * camera.
 */
#include "uikit/UISlider.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/SceneObject.h"
#include "uikit/UICamera.h"
#include "uikit/UIFields.h"
#include "uikit/UIWidget.h"

namespace kiln::uikit {

float UISlider::ScreenToValue(kiln::engine::Vector2 pos) const {
    // The slider's own widget is the track; the foreground stands in when the object has none.
    // Without a track or camera the present value is returned, so the input changes nothing.
    UIWidget* bar = GetSceneObject()->GetComponent<UIWidget>();
    if (!bar) bar = GetForeground();
    UICamera* uc = UICamera::currentCamera;
    kiln::engine::Camera* cam = uc ? uc->GetCamera() : nullptr;
    if (!bar || !cam) return m_value;
    const auto world = cam->ScreenToWorldPoint({pos.x, pos.y, 0});
    const auto local = bar->GetTransform()->InverseTransformPoint(world);
    const auto d = bar->DrawingDimensions();
    const bool horizontal =
        fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
    // Position as a fraction of the track: from -100 to 100, a local x of 50 gives 150 / 200 =
    // 0.75, which RightToLeft turns into 0.25. A track without extent gives 0 rather than a
    // division by zero.
    float v = horizontal ? (d.z > d.x ? (local.x - d.x) / (d.z - d.x) : 0)
                         : (d.w > d.y ? (local.y - d.y) / (d.w - d.y) : 0);
    if (fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom)
        v = 1 - v;
    return std::clamp(v, 0.0f, 1.0f);
}

void UISlider::OnPress(bool pressed) {
    if (pressed && UICamera::currentTouch) SetValue(ScreenToValue(UICamera::currentTouch->pos));
}

// The delta is ignored; using the absolute position keeps the value under the pointer.
void UISlider::OnDrag(kiln::engine::Vector2) {
    if (UICamera::currentTouch) SetValue(ScreenToValue(UICamera::currentTouch->pos));
}

void UISlider::OnKey(kiln::engine::KeyCode key) {
    // N stops have N - 1 gaps, so 5 steps move by 0.25.
    const float step = numberOfSteps > 1 ? 1.0f / (numberOfSteps - 1) : 0.125f;
    if (key == kiln::engine::KeyCode::LeftArrow) SetValue(m_value - step);
    if (key == kiln::engine::KeyCode::RightArrow) SetValue(m_value + step);
}

void UISlider::Register() {
    kiln::engine::ComponentRegistry::Register<UISlider>("UISlider")
        .Field("value", Inherited<UISlider>(&UISlider::m_value))
        .Field("numberOfSteps", Inherited<UISlider>(&UISlider::numberOfSteps))
        .Field("foreground", Inherited<UISlider>(&UISlider::foregroundPath));
}

}  // namespace kiln::uikit
