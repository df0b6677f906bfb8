#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "uikit/IUIEventHandler.h"

namespace kiln::uikit {

class UIWidget;

/// Tints a target widget by the button state: `defaultColor` normally, `hover` under the
/// pointer, `pressed` while pressed, `disabledColor` when switched off. The default colour is
/// the target's colour when the component wakes, unless set before.
class UIButtonColor : public kiln::engine::Component, public IUIEventHandler {
public:
    enum class State { Normal, Hover, Pressed, Disabled };
    using Color = kiln::engine::Color;

    UIButtonColor() = default;

    /// The object whose widget is tinted (this object when none is set).
    kiln::engine::SceneObject* GetTweenTarget() const;
    void SetTweenTarget(kiln::engine::SceneObject* target);
    std::string tweenTargetPath;

    const Color& GetDefaultColor() const;
    void SetDefaultColor(const Color& color);
    Color hover{225 / 255.0f, 200 / 255.0f, 150 / 255.0f, 1};
    Color pressed{183 / 255.0f, 163 / 255.0f, 123 / 255.0f, 1};
    Color disabledColor{0.5f, 0.5f, 0.5f, 1};

    State GetState() const { return m_state; }
    void SetState(State state);

    void OnHover(bool isOver) override;
    void OnPress(bool isPressed) override;

protected:
    void Awake() override;
    void OnDisable() override;
    UIWidget* TargetWidget() const;

private:
    mutable kiln::engine::Handle<kiln::engine::SceneObject> m_target;
    mutable Color m_defaultColor;
    mutable bool m_defaultKnown = false;
    State m_state = State::Normal;
    bool m_hovered = false;
};

}  // namespace kiln::uikit
