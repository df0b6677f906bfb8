/*
 * Exposes the grid and table layouts to Lua as plain variables plus a Reposition function.
 */
#include "uikit/UIGrid.h"
#include "engine/SceneObject.h"
#include "uikit/UIKitLua.h"
#include "uikit/UITable.h"

namespace kiln::uikit {

void RegisterUIGridLua(kiln::lua::Registry& r) {
    // Assigning a grid variable moves nothing by itself; a script then calls Reposition, or sets
    // repositionNow to have several changes laid out together at the next update. The sort
    // callback and onReposition are not bound here.
    kiln::lua::Class<UIGrid>(r, "UIGrid")
        .base<kiln::engine::Component>()
        .func("Reposition", &UIGrid::Reposition)
        .var("cellWidth", &UIGrid::cellWidth)
        .var("cellHeight", &UIGrid::cellHeight)
        .var("maxPerLine", &UIGrid::maxPerLine)
        .var("hideInactive", &UIGrid::hideInactive)
        .var("repositionNow", &UIGrid::repositionNow)
        .var("pivot", &UIGrid::pivot)
        .var("arrangement", &UIGrid::arrangement)
        .var("sorting", &UIGrid::sorting);
    kiln::lua::Class<UITable>(r, "UITable")
        .base<kiln::engine::Component>()
        .func("Reposition", &UITable::Reposition)
        .var("columns", &UITable::columns)
        .var("padding", &UITable::padding)
        .var("hideInactive", &UITable::hideInactive)
        .var("repositionNow", &UITable::repositionNow);
}

}  // namespace kiln::uikit
