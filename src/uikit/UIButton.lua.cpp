/*
 * Binds the two button classes to Lua, with the tint settings on the base class and the enabled
 * flag and click handlers on the derived one.
 */
#include "uikit/UIButton.h"
#include "engine/SceneObject.h"
#include "uikit/UIKitLua.h"
#include "uikit/UILuaSupport.h"

namespace kiln::uikit {

void RegisterUIButtonLua(kiln::lua::Registry& r) {
    // defaultColor goes through its setter, so a script's change tints the target at once in the
    // normal state; hover, pressed and disabledColor are plain variables that show at the next
    // SetState.
    kiln::lua::Class<UIButtonColor>(r, "UIButtonColor")
        .base<kiln::engine::Component>()
        .prop("defaultColor", &UIButtonColor::GetDefaultColor, &UIButtonColor::SetDefaultColor)
        .var("hover", &UIButtonColor::hover)
        .var("pressed", &UIButtonColor::pressed)
        .var("disabledColor", &UIButtonColor::disabledColor)
        .prop("tweenTarget", &UIButtonColor::GetTweenTarget, &UIButtonColor::SetTweenTarget);
    kiln::lua::Class<UIButton> button(r, "UIButton");
    button.base<UIButtonColor>().prop("isEnabled", &UIButton::IsEnabled, &UIButton::SetIsEnabled);
    AddHandlerFunctions<&UIButton::onClick>(button, "Click");
}

}  // namespace kiln::uikit
