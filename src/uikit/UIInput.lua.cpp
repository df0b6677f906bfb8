/*
 * Exposes the input field to Lua. Assigning value or label goes through the setter, so the label
 * on screen follows at once.
 */
#include "uikit/UIInput.h"
#include "engine/SceneObject.h"
#include "uikit/UIKitLua.h"
#include "uikit/UILabel.h"
#include "uikit/UILuaSupport.h"

namespace kiln::uikit {

void RegisterUIInputLua(kiln::lua::Registry& r) {
    kiln::lua::Class<UIInput> c(r, "UIInput");
    c.base<kiln::engine::Component>()
        .prop("value", &UIInput::GetValue, &UIInput::SetValue)
        .var("defaultText", &UIInput::defaultText)
        .var("characterLimit", &UIInput::characterLimit)
        .prop("label", &UIInput::GetLabel, &UIInput::SetLabel)
        .prop("isSelected", &UIInput::IsSelected);
    // The name becomes a suffix, giving AddSubmit and RemoveSubmit here, and AddChange and
    // RemoveChange below.
    AddHandlerFunctions<&UIInput::onSubmit>(c, "Submit");
    AddHandlerFunctions<&UIInput::onChange>(c, "Change");
}

}  // namespace kiln::uikit
