/*
 * Binds `UIRoot` to Lua. The size and fit settings are plain variables, so writing one changes
 * nothing on screen until the root's next update or a call to `UpdateScale`, while `activeHeight`
 * and `pixelSizeAdjustment` are computed on each read.
 */
#include "uikit/UIRoot.h"
#include "engine/SceneObject.h"
#include "uikit/UIKitLua.h"

namespace kiln::uikit {

void RegisterUIRootLua(kiln::lua::Registry& r) {
    kiln::lua::Class<UIRoot>(r, "UIRoot")
        .base<kiln::engine::Component>()
        .prop("activeHeight", &UIRoot::GetActiveHeight)
        .var("manualWidth", &UIRoot::manualWidth)
        .var("manualHeight", &UIRoot::manualHeight)
        .var("minimumHeight", &UIRoot::minimumHeight)
        .var("maximumHeight", &UIRoot::maximumHeight)
        .var("fitWidth", &UIRoot::fitWidth)
        .var("fitHeight", &UIRoot::fitHeight)
        .prop("pixelSizeAdjustment", &UIRoot::PixelSizeAdjustment)
        .func("UpdateScale", &UIRoot::UpdateScale)
        .prop("first", &UIRoot::First);
}

}  // namespace kiln::uikit
