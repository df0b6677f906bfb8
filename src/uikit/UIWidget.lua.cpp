#include "uikit/UIWidget.h"
#include "engine/SceneObject.h"
#include "uikit/UIDrawCall.h"
#include "uikit/UIKitLua.h"
#include "uikit/UIPanel.h"

namespace kiln::uikit {

void RegisterUIWidgetLua(kiln::lua::Registry& r) {
    kiln::lua::Class<UIWidget>(r, "UIWidget")
        .base<kiln::engine::Component>()
        .prop("depth", &UIWidget::GetDepth, &UIWidget::SetDepth)
        .prop("width", &UIWidget::GetWidth, &UIWidget::SetWidth)
        .prop("height", &UIWidget::GetHeight, &UIWidget::SetHeight)
        .prop("color", &UIWidget::GetColor, &UIWidget::SetColor)
        .prop("alpha", &UIWidget::GetAlpha, &UIWidget::SetAlpha)
        .prop("finalAlpha", &UIWidget::GetFinalAlpha)
        .prop("pivot", &UIWidget::GetPivot, &UIWidget::SetPivot)
        .prop("panel", &UIWidget::GetPanel)
        .prop("raycastDepth", &UIWidget::RaycastDepth)
        .prop("localCorners", &UIWidget::LocalCorners)
        .prop("worldCorners", &UIWidget::WorldCorners)
        .func("SetDimensions", &UIWidget::SetDimensions)
        .func("UpdateAnchors", &UIWidget::UpdateAnchors)
        .func("ParentHasChanged", &UIWidget::ParentHasChanged)
        .func(
            "GetRenderQueue", +[](UIWidget& w) -> int {
                // The draw call's queue, else the panel's starting queue, else -1.
                if (UIDrawCall* dc = w.GetDrawCall()) return dc->renderQueue;
                if (UIPanel* p = w.GetPanel()) return p->startingRenderQueue;
                return -1;
            });
}

}  // namespace kiln::uikit
