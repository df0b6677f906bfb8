/*
 * Lets Lua configure a drag-drop item, read its drag state and begin a drag by hand.
 */
#include "uikit/UIDragDropItem.h"
#include "engine/SceneObject.h"
#include "uikit/UIKitLua.h"

namespace kiln::uikit {

void RegisterUIDragDropItemLua(kiln::lua::Registry& r) {
    // `StartDragging` is virtual, so a call from Lua runs a derived item's override; it returns
    // the copy when cloning and nil-like null when refused.
    kiln::lua::Class<UIDragDropItem>(r, "UIDragDropItem")
        .base<kiln::engine::Component>()
        .var("cloneOnDrag", &UIDragDropItem::cloneOnDrag)
        .var("interactable", &UIDragDropItem::interactable)
        .var("restriction", &UIDragDropItem::restriction)
        .prop("isDragging", &UIDragDropItem::IsDragging)
        .prop("isPressed", &UIDragDropItem::IsPressed)
        .func("StartDragging", &UIDragDropItem::StartDragging);
}

}  // namespace kiln::uikit
