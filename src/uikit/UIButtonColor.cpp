/*
 * Follows hover and press events with a small state machine and paints the target's widget in the
 * colour of the current state. The target and the default colour are both found on demand and then
 * remembered, which is why const getters change mutable members.
 */
#include "uikit/UIButtonColor.h"

#include "engine/SceneObject.h"
#include "uikit/UITools.h"
#include "uikit/UIWidget.h"

namespace kiln::uikit {

kiln::engine::SceneObject* UIButtonColor::GetTweenTarget() const {
    // The path is resolved only while the handle is empty, and a lookup that finds nothing is
    // tried again at the next call.
    if (!m_target && !tweenTargetPath.empty())
        if (auto* o = UITools::ResolvePath(this, tweenTargetPath))
            m_target = o->GetHandle<kiln::engine::SceneObject>();
    return m_target ? m_target.Get() : GetSceneObject();
}

void UIButtonColor::SetTweenTarget(kiln::engine::SceneObject* target) {
    m_target = target ? target->GetHandle<kiln::engine::SceneObject>() : nullptr;
    // The remembered colour may have come from the old target; dropping it makes the next
    // GetDefaultColor read the new one.
    m_defaultKnown = false;
}

UIWidget* UIButtonColor::TargetWidget() const {
    kiln::engine::SceneObject* t = GetTweenTarget();
    return t ? t->GetComponent<UIWidget>() : nullptr;
}

const UIButtonColor::Color& UIButtonColor::GetDefaultColor() const {
    if (!m_defaultKnown) {
        if (UIWidget* w = TargetWidget()) m_defaultColor = w->GetColor();
        // Set even when there is no widget, so later calls return the stored colour and do not
        // look again.
        m_defaultKnown = true;
    }
    return m_defaultColor;
}

void UIButtonColor::SetDefaultColor(const Color& color) {
    m_defaultColor = color;
    m_defaultKnown = true;
    if (m_state == State::Normal)
        if (UIWidget* w = TargetWidget()) w->SetColor(color);
}

void UIButtonColor::SetState(State state) {
    m_state = state;
    UIWidget* w = TargetWidget();
    if (!w) return;
    switch (state) {
        case State::Normal:
            w->SetColor(GetDefaultColor());
            break;
        case State::Hover:
            w->SetColor(hover);
            break;
        case State::Pressed:
            w->SetColor(pressed);
            break;
        case State::Disabled:
            w->SetColor(disabledColor);
            break;
    }
}

void UIButtonColor::Awake() {
    // Reads the widget's colour before a state tints it; a first read made later could take the
    // hover colour for the default.
    GetDefaultColor();
}

void UIButtonColor::OnDisable() {
    if (m_state != State::Normal) SetState(State::Normal);
}

void UIButtonColor::OnHover(bool isOver) {
    // Recorded during a press as well, so that OnPress(false) can choose between the hover and the
    // normal colour.
    m_hovered = isOver;
    if (m_state != State::Pressed && m_state != State::Disabled)
        SetState(isOver ? State::Hover : State::Normal);
}

void UIButtonColor::OnPress(bool isPressed) {
    if (m_state == State::Disabled) return;
    SetState(isPressed ? State::Pressed : (m_hovered ? State::Hover : State::Normal));
}

}  // namespace kiln::uikit
