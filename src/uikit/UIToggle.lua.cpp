/*
 * Exposes UIToggle to Lua. Assigning value goes through SetValue and so runs the same group
 * switching and handlers as a click, while group and optionCanBeNone are written straight to their
 * fields.
 */
#include "uikit/UIToggle.h"
#include "engine/SceneObject.h"
#include "uikit/UIKitLua.h"
#include "uikit/UILuaSupport.h"

namespace kiln::uikit {

void RegisterUIToggleLua(kiln::lua::Registry& r) {
    kiln::lua::Class<UIToggle> c(r, "UIToggle");
    c.base<kiln::engine::Component>()
        .prop("value", &UIToggle::GetValue, &UIToggle::SetValue)
        .var("group", &UIToggle::group)
        .var("optionCanBeNone", &UIToggle::optionCanBeNone)
        .func("GetActiveToggle", &UIToggle::GetActiveToggle);
    AddHandlerFunctions<&UIToggle::onChange>(c, "Change");
}

}  // namespace kiln::uikit
