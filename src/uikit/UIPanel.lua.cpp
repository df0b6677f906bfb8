/*
 * Binds `UIPanel` to Lua: depth and the clip region go through their accessors, plain fields are
 * bound directly, and clipping gets a pair of functions of its own.
 */
#include "uikit/UIPanel.h"
#include "engine/SceneObject.h"
#include "uikit/UIKitLua.h"

namespace kiln::uikit {

void RegisterUIPanelLua(kiln::lua::Registry& r) {
    // Clipping crosses to Lua as the enum's number: 0 none, 1 texture mask, 3 soft clip, 4
    // constrain without clipping; 2 is not used.
    kiln::lua::Class<UIPanel>(r, "UIPanel")
        .base<kiln::engine::Component>()
        .prop("depth", &UIPanel::GetDepth, &UIPanel::SetDepth)
        .var("alpha", &UIPanel::alpha)
        .func(
            "GetClipping", +[](UIPanel& p) { return static_cast<int>(p.clipping); })
        .func(
            "SetClipping",
            +[](UIPanel& p, int mode) { p.clipping = static_cast<UIPanel::Clipping>(mode); })
        .prop("baseClipRegion", &UIPanel::GetBaseClipRegion, &UIPanel::SetBaseClipRegion)
        .prop("clipOffset", &UIPanel::GetClipOffset, &UIPanel::SetClipOffset)
        .prop("finalClipRegion", &UIPanel::GetFinalClipRegion)
        .var("clipSoftness", &UIPanel::clipSoftness)
        .var("startingRenderQueue", &UIPanel::startingRenderQueue)
        .func("GetViewSize", &UIPanel::GetViewSize)
        .func("IsVisible", &UIPanel::IsVisible)
        .func("Find", &UIPanel::Find);
}

}  // namespace kiln::uikit
