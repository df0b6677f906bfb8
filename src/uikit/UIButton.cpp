/*
 * Switches a button on and off and passes clicks to its handler list while it is on. SetIsEnabled
 * keeps the flag, the object's collider and the tint state in step.
 */
#include "uikit/UIButton.h"

#include "engine/BoxCollider.h"
#include "engine/ComponentRegistry.h"
#include "engine/SceneObject.h"
#include "uikit/UIFields.h"

namespace kiln::uikit {

void UIButton::SetIsEnabled(bool enabled) {
    m_isEnabled = enabled;
    if (auto* c = GetSceneObject()->GetComponent<kiln::engine::Collider>()) c->SetEnabled(enabled);
    SetState(enabled ? State::Normal : State::Disabled);
}

void UIButton::OnClick() {
    // The flag is tested here too, so a click event that still reaches a disabled button runs no
    // handler.
    if (m_isEnabled) onClick.Invoke("UIButton.onClick", GetSceneObject());
}

void UIButton::Register() {
    using nlohmann::json;
    // &UIButton::hover has the type of a UIButtonColor member, because the field is declared in
    // that base; Inherited adapts such pointers to this registration.
    kiln::engine::ComponentRegistry::Register<UIButton>("UIButton")
        .Field("tweenTarget", Inherited<UIButton>(&UIButton::tweenTargetPath))
        .Field("hover", Inherited<UIButton>(&UIButton::hover))
        .Field("pressed", Inherited<UIButton>(&UIButton::pressed))
        .Field("disabledColor", Inherited<UIButton>(&UIButton::disabledColor))
        .Field(
            "defaultColor",
            [](UIButton& b, const json& j) { b.SetDefaultColor(j.get<kiln::engine::Color>()); },
            [](const UIButton& b) { return json(b.GetDefaultColor()); })
        .Field(
            "isEnabled", [](UIButton& b, const json& j) { b.m_isEnabled = j.get<bool>(); },
            [](const UIButton& b) { return json(b.m_isEnabled); });
}

}  // namespace kiln::uikit
