/*
 * Finds the active child nearest the middle of the scroll view's panel and springs the panel until
 * that child sits there. `Recenter` picks the child and `CenterOn` does the moving, so a child
 * given directly takes the same path as one found by distance. The first run waits for `Start`,
 * which also hooks the end of a drag; later enables recentre at once.
 */
#include "uikit/UICenterOnChild.h"

#include "engine/ComponentRegistry.h"
#include "uikit/SpringPanel.h"
#include "uikit/UIPanel.h"
#include "uikit/UIScrollView.h"

namespace kiln::uikit {

using kiln::engine::Transform;
using kiln::engine::Vector3;

UIScrollView* UICenterOnChild::ScrollView() const {
    return GetSceneObject()->GetComponentInParent<UIScrollView>();
}

void UICenterOnChild::OnEnable() {
    // `m_hooked` is still false at the first enable, which leaves the first centring to `Start`.
    if (m_hooked) Recenter();
}

void UICenterOnChild::Start() {
    if (UIScrollView* sv = ScrollView()) {
        // The scroll view may outlive this component, so the callback holds a handle and checks it
        // at each call. The assignment replaces any earlier `onDragFinished` handler of the view.
        auto self = GetHandle<UICenterOnChild>();
        sv->onDragFinished = [self] {
            if (UICenterOnChild* c = self.Get(); c && c->IsActiveAndEnabled()) c->Recenter();
        };
    }
    m_hooked = true;
    Recenter();
}

void UICenterOnChild::Recenter() {
    UIScrollView* sv = ScrollView();
    UIPanel* panel = sv ? sv->GetPanel() : nullptr;
    if (!panel) return;
    const auto corners = panel->WorldCorners();
    // Corners 0 and 2 lie opposite each other, so their average is the middle of the panel in
    // world space.
    const Vector3 center = (corners[0] + corners[2]) * 0.5f;
    Transform* best = nullptr;
    float bestDistance = 0;
    for (Transform* child : GetTransform()->Children()) {
        if (!child->GetSceneObject()->IsActiveSelf()) continue;
        const float d = Vector3::Distance(child->GetPosition(), center);
        // The strict comparison keeps the earlier child on a tie: distances 50, 30, 30 choose the
        // second child.
        if (!best || d < bestDistance) {
            best = child;
            bestDistance = d;
        }
    }
    if (best) CenterOn(best);
}

void UICenterOnChild::CenterOn(Transform* child) {
    UIScrollView* sv = ScrollView();
    UIPanel* panel = sv ? sv->GetPanel() : nullptr;
    if (!panel || !child) return;
    const auto corners = panel->WorldCorners();
    const Vector3 center = (corners[0] + corners[2]) * 0.5f;
    const Transform* pt = panel->GetTransform();
    // Both points are taken into the panel's local space, so the offset is measured along the
    // panel's own axes and one of them can be dropped for a one-way view.
    Vector3 offset =
        pt->InverseTransformPoint(child->GetPosition()) - pt->InverseTransformPoint(center);
    if (sv->movement == UIScrollView::Movement::Horizontal) offset.y = 0;
    if (sv->movement == UIScrollView::Movement::Vertical) offset.x = 0;
    offset.z = 0;
    m_centered = child->GetSceneObject()->GetHandle<kiln::engine::SceneObject>();
    // The panel moves against the offset, scaled from its local units to those of its position.
    // With a horizontal view, position (10, 0, 0), scale 1 and offset (120, -40), the y part is
    // dropped and the target is (-110, 0, 0).
    SpringPanel* sp = SpringPanel::Begin(
        panel->GetSceneObject(),
        pt->GetLocalPosition() - Vector3::Scale(offset, pt->GetLocalScale()), springStrength);
    auto self = GetHandle<UICenterOnChild>();
    sp->onFinished = [self] {
        // Reads the slot on arrival, so a handler assigned during the spring still runs. The copy
        // in `fn` lets the handler replace `onFinished` while it runs.
        if (UICenterOnChild* c = self.Get())
            if (auto fn = c->onFinished) fn();
    };
    // Runs as soon as the spring has been set up, not on arrival; `m_centered` already names the
    // new child.
    if (onCenter) onCenter(child->GetSceneObject());
}

void UICenterOnChild::Register() {
    kiln::engine::ComponentRegistry::Register<UICenterOnChild>("UICenterOnChild")
        .Field("springStrength", &UICenterOnChild::springStrength);
}

}  // namespace kiln::uikit
