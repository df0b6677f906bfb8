/*
 * Makes the per-object event listener available to Lua. A script obtains the listener with `Get`,
 * which adds one when needed, and then works on its handler lists through the functions that
 * `AddHandlerFunctions` creates for each of them.
 */
#include "uikit/UIEventListener.h"
#include "engine/SceneObject.h"
#include "uikit/UIKitLua.h"
#include "uikit/UILuaSupport.h"

namespace kiln::uikit {

void RegisterUIEventListenerLua(kiln::lua::Registry& r) {
    // Kept in a named variable because each helper call below adds to the same class binding.
    kiln::lua::Class<UIEventListener> c(r, "UIEventListener");
    c.base<kiln::engine::Component>()
        .func("Get", &UIEventListener::Get)
        .var("parameter", &UIEventListener::parameter);
    // The list is a template argument, so every event gets its own set of functions bound to one
    // member at compile time. The string names the event for scripts and must match the member
    // beside it; a new list in `UIEventListener` needs its own line here to be reachable from Lua.
    AddHandlerFunctions<&UIEventListener::onSubmit>(c, "Submit");
    AddHandlerFunctions<&UIEventListener::onClick>(c, "Click");
    AddHandlerFunctions<&UIEventListener::onDoubleClick>(c, "DoubleClick");
    AddHandlerFunctions<&UIEventListener::onHover>(c, "Hover");
    AddHandlerFunctions<&UIEventListener::onPress>(c, "Press");
    AddHandlerFunctions<&UIEventListener::onSelect>(c, "Select");
    AddHandlerFunctions<&UIEventListener::onScroll>(c, "Scroll");
    AddHandlerFunctions<&UIEventListener::onDragStart>(c, "DragStart");
    AddHandlerFunctions<&UIEventListener::onDrag>(c, "Drag");
    AddHandlerFunctions<&UIEventListener::onDragOver>(c, "DragOver");
    AddHandlerFunctions<&UIEventListener::onDragOut>(c, "DragOut");
    AddHandlerFunctions<&UIEventListener::onDragEnd>(c, "DragEnd");
    AddHandlerFunctions<&UIEventListener::onDrop>(c, "Drop");
    AddHandlerFunctions<&UIEventListener::onKey>(c, "Key");
    AddHandlerFunctions<&UIEventListener::onTooltip>(c, "Tooltip");
}

}  // namespace kiln::uikit
