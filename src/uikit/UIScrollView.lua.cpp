/*
 * Exposes three components to Lua in one call: the scroll view, the spring panel and the centering
 * helper. Plain settings are bound straight to the C++ members, so a script's write runs no
 * setter, while panel, isDragging and centeredObject have only a getter and can't be assigned. The
 * two callback setters wrap a Lua delegate in a lambda and store it in the component's slot, so a
 * later call replaces the earlier callback.
 */
#include "uikit/UIScrollView.h"
#include "engine/SceneObject.h"
#include "uikit/SpringPanel.h"
#include "uikit/UICenterOnChild.h"
#include "uikit/UIKitLua.h"
#include "uikit/UIPanel.h"

namespace kiln::uikit {

void RegisterUIScrollViewLua(kiln::lua::Registry& r) {
    kiln::lua::Class<UIScrollView>(r, "UIScrollView")
        .base<kiln::engine::Component>()
        .var("movement", &UIScrollView::movement)
        .var("dragEffect", &UIScrollView::dragEffect)
        .var("contentPivot", &UIScrollView::contentPivot)
        .var("restrictWithinPanel", &UIScrollView::restrictWithinPanel)
        .var("disableDragIfFits", &UIScrollView::disableDragIfFits)
        .var("scrollWheelFactor", &UIScrollView::scrollWheelFactor)
        .prop("panel", &UIScrollView::GetPanel)
        .prop("isDragging", &UIScrollView::IsDragging)
        .func("ResetPosition", &UIScrollView::ResetPosition)
        .func("RestrictWithinBounds", &UIScrollView::RestrictWithinBounds)
        .func("MoveRelative", &UIScrollView::MoveRelative)
        .func(
            "SetOnDragFinished", +[](UIScrollView& s, kiln::lua::Delegate<void()> d) {
                // An empty delegate has to clear the slot. Wrapped in the lambda it would give a
                // std::function that tests as set although there is nothing to call.
                if (d)
                    s.onDragFinished = [d] { d(); };
                else
                    s.onDragFinished = nullptr;
            });
    kiln::lua::Class<SpringPanel>(r, "SpringPanel")
        .base<kiln::engine::Component>()
        .var("target", &SpringPanel::target)
        .var("strength", &SpringPanel::strength)
        .func("Begin", &SpringPanel::Begin);
    kiln::lua::Class<UICenterOnChild>(r, "UICenterOnChild")
        .base<kiln::engine::Component>()
        .var("springStrength", &UICenterOnChild::springStrength)
        .prop("centeredObject", &UICenterOnChild::GetCenteredObject)
        .func("Recenter", &UICenterOnChild::Recenter)
        .func("CenterOn", &UICenterOnChild::CenterOn)
        .func(
            "SetOnFinished", +[](UICenterOnChild& c, kiln::lua::Delegate<void()> d) {
                // Same rule as for SetOnDragFinished: the lambda keeps its own copy of the
                // delegate, and an empty one resets the slot.
                if (d)
                    c.onFinished = [d] { d(); };
                else
                    c.onFinished = nullptr;
            });
}

}  // namespace kiln::uikit
