/*
 * Moves a panel's content by dragging, wheel and momentum, and brings it back when it leaves the
 * view. Input goes through `Press`, `Drag` and `Scroll`, and `LateUpdate` carries on the leftover
 * momentum after release. They all shift the content through `MoveRelative`, while
 * `ConstrainOffset` compares the content's bounds with the clip region to find the correction. A
 * `SpringPanel` on the same object makes the gradual corrections, so a new press switches it off.
 */
#include "uikit/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "uikit/SpringPanel.h"
#include "uikit/UICamera.h"
#include "uikit/UIPanel.h"

namespace kiln::uikit {

using kiln::engine::Vector2;
using kiln::engine::Vector3;
using kiln::engine::Vector4;

namespace {
// Runs a callback if one is set. A standard exception is logged under `where` and goes no further,
// so the scroll view's own state handling continues.
void Call(const std::function<void()>& fn, const char* where) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        kiln::engine::Log::Exception(e.what(), where);
    }
}
}  // namespace

UIPanel* UIScrollView::GetPanel() const {
    if (!m_panel)
        if (auto* p = GetSceneObject()->GetComponent<UIPanel>()) m_panel = p->GetHandle<UIPanel>();
    return m_panel.Get();
}

// Box around the child widgets in this object's local space, as min x, min y, max x, max y, unlike
// the clip region's centre and size. With no child widgets it is a default `Vector4`.
Vector4 UIScrollView::Bounds() const {
    bool any = false;
    Vector4 b;
    const auto* t = GetTransform();
    for (UIWidget* w : GetSceneObject()->GetComponentsInChildren<UIWidget>()) {
        // A widget on the scroll view's own object is not content and must not widen the box.
        if (w->GetSceneObject() == GetSceneObject()) continue;
        for (const Vector3& c : w->WorldCorners()) {
            const Vector3 p = t->InverseTransformPoint(c);
            // The first corner starts the box; otherwise the starting value of `b` would be
            // counted as content.
            if (!any) {
                b = {p.x, p.y, p.x, p.y};
                any = true;
            }
            b = {std::min(b.x, p.x), std::min(b.y, p.y), std::max(b.z, p.x), std::max(b.w, p.y)};
        }
    }
    return b;
}

Vector3 UIScrollView::AxisMask(Vector3 v) const {
    switch (movement) {
        case Movement::Horizontal:
            return {v.x, 0, 0};
        case Movement::Vertical:
            return {0, v.y, 0};
        case Movement::Custom:
            return {v.x * customMovement.x, v.y * customMovement.y, 0};
        case Movement::Unrestricted:
            return {v.x, v.y, 0};
    }
    return v;
}

// How far the content must move (panel local) to lie inside the view: a content smaller than
// the view aligns by the content pivot; a larger one keeps both its ends beyond the view's.
Vector3 UIScrollView::ConstrainOffset() const {
    UIPanel* panel = GetPanel();
    if (!panel) return {};
    const Vector4 b = Bounds();
    const Vector4 r = panel->GetFinalClipRegion();
    const Vector2 soft =
        panel->clipping == UIPanel::Clipping::SoftClip ? panel->clipSoftness : Vector2{};
    // Turns centre and size into edges, pulled in by the soft border so that content comes to rest
    // inside the faded part: centre 0, width 200 and softness 4 give -96 to 96.
    const float vl = r.x - r.z / 2 + soft.x, vr = r.x + r.z / 2 - soft.x;
    const float vb = r.y - r.w / 2 + soft.y, vt = r.y + r.w / 2 - soft.y;
    const Vector2 po = UIWidget::PivotOffset(contentPivot);
    auto axis = [](float cmin, float cmax, float vmin, float vmax, float pivot) {
        const float csize = cmax - cmin, vsize = vmax - vmin;
        // Content that fits is placed by the pivot: 50 wide in a view from -100 to 100 with pivot
        // 0.5 should start at -100 + 150 * 0.5 = -25.
        if (csize <= vsize) {
            const float want = vmin + (vsize - csize) * pivot;
            return want - cmin;
        }
        // Larger content can leave a gap at one end only. In a view from -100 to 100, content from
        // -150 to 80 leaves 20 free at the far end and gets +20.
        if (cmin > vmin) return vmin - cmin;
        if (cmax < vmax) return vmax - cmax;
        return 0.0f;
    };
    return AxisMask({axis(b.x, b.z, vl, vr, po.x), axis(b.y, b.w, vb, vt, po.y), 0});
}

bool UIScrollView::ShouldMove() const {
    UIPanel* panel = GetPanel();
    // Without a panel there is no view to compare with, so movement is allowed.
    if (!panel || !disableDragIfFits) return true;
    const Vector4 b = Bounds();
    const Vector2 view = panel->GetViewSize();
    const bool h = b.z - b.x > view.x, v = b.w - b.y > view.y;
    if (movement == Movement::Horizontal) return h;
    if (movement == Movement::Vertical) return v;
    return h || v;
}

// `delta` is in the panel's local units, so it is multiplied by the local scale to move the
// transform in its parent's space. The clip offset goes the other way by the unscaled amount,
// which keeps the visible window in place while the content slides under it.
void UIScrollView::MoveRelative(Vector3 delta) {
    auto* t = GetTransform();
    const Vector3 s = t->GetLocalScale();
    t->SetLocalPosition(t->GetLocalPosition() + Vector3::Scale(delta, s));
    if (UIPanel* panel = GetPanel()) {
        const Vector2 off = panel->GetClipOffset();
        panel->SetClipOffset({off.x - delta.x, off.y - delta.y});
    }
}

// Returns true when a correction was needed, even if the spring has only been started and the
// content is not there yet. Offsets below 0.01 count as in place.
bool UIScrollView::RestrictWithinBounds(bool instant) {
    const Vector3 offset = ConstrainOffset();
    if (offset.Magnitude() < 0.01f) return false;
    if (instant || dragEffect != DragEffect::MomentumAndSpring) {
        MoveRelative(offset);
        return true;
    }
    const auto* t = GetTransform();
    // The spring's target is the position `MoveRelative` would have set at once, hence the same
    // scaling.
    SpringPanel::Begin(GetSceneObject(),
                       t->GetLocalPosition() + Vector3::Scale(offset, t->GetLocalScale()), 13);
    return true;
}

void UIScrollView::ResetPosition() {
    // A spring still running would pull the content away from the position set below.
    if (auto* sp = GetSceneObject()->GetComponent<SpringPanel>()) sp->SetEnabled(false);
    m_momentum = {};
    UIPanel* panel = GetPanel();
    if (!panel) return;
    const Vector4 b = Bounds();
    const Vector4 r = panel->GetFinalClipRegion();
    const Vector2 soft =
        panel->clipping == UIPanel::Clipping::SoftClip ? panel->clipSoftness : Vector2{};
    const Vector2 po = UIWidget::PivotOffset(contentPivot);
    const float vl = r.x - r.z / 2 + soft.x, vw = r.z - 2 * soft.x;
    const float vb = r.y - r.w / 2 + soft.y, vh = r.w - 2 * soft.y;
    // Lines up the pivot point of the content with the same point of the view, also when the
    // content is larger: a view from -100 to 100 and content from 0 to 300 with pivot 0 give -100,
    // so the content starts at the view's edge.
    const float dx = (vl + vw * po.x) - (b.x + (b.z - b.x) * po.x);
    const float dy = (vb + vh * po.y) - (b.y + (b.w - b.y) * po.y);
    MoveRelative(AxisMask({dx, dy, 0}));
}

void UIScrollView::Press(bool pressed) {
    if (!ShouldMove()) return;
    if (pressed) {
        m_pressed = true;
        m_dragStarted = false;
        m_momentum = {};
        if (auto* sp = GetSceneObject()->GetComponent<SpringPanel>()) sp->SetEnabled(false);
        return;
    }
    if (!m_pressed) return;
    m_pressed = false;
    // Once the spring has taken over, momentum is dropped so that the two do not move the content
    // together.
    if (restrictWithinPanel && dragEffect == DragEffect::MomentumAndSpring &&
        RestrictWithinBounds(false))
        m_momentum = {};
    if (dragEffect == DragEffect::None) m_momentum = {};
    // Only a press that led to a `Drag` call reports a finish, so a plain click runs neither drag
    // callback.
    if (m_dragStarted) {
        m_dragStarted = false;
        Call(onDragFinished, "UIScrollView.onDragFinished");
    }
}

void UIScrollView::Drag(Vector2 screenDelta) {
    if (!m_pressed || !ShouldMove()) return;
    if (!m_dragStarted) {
        m_dragStarted = true;
        Call(onDragStarted, "UIScrollView.onDragStarted");
    }
    // The pointer's movement in the panel's local units, through the UI camera.
    UICamera* uc = UICamera::currentCamera;
    kiln::engine::Camera* cam = uc ? uc->GetCamera() : nullptr;
    Vector3 local{screenDelta.x, screenDelta.y, 0};
    if (cam && UICamera::currentTouch) {
        const Vector2 p = UICamera::currentTouch->pos;
        // Both ends of the movement are converted and then subtracted, which cancels the object's
        // position and leaves a pure local distance. Without a camera or current touch the screen
        // delta is used as it is.
        const Vector3 a = cam->ScreenToWorldPoint({p.x - screenDelta.x, p.y - screenDelta.y, 0});
        const Vector3 b = cam->ScreenToWorldPoint({p.x, p.y, 0});
        local = GetTransform()->InverseTransformPoint(b) - GetTransform()->InverseTransformPoint(a);
        local.z = 0;
    }
    Vector3 delta = AxisMask(local);
    if (restrictWithinPanel && dragEffect == DragEffect::MomentumAndSpring) {
        const Vector3 off = ConstrainOffset();
        if (off.Magnitude() > 0.01f) delta = delta * 0.5f;  // beyond the ends: half speed
    }
    MoveRelative(delta);
    const float dt = std::max(kiln::engine::Time::UnscaledDeltaTime(), 1e-4f);
    // Momentum is a speed in local units per second: 5 units in 0.02 s with `momentumAmount` 50
    // give 125. The floor on `dt` avoids dividing by zero.
    m_momentum = delta / dt * (momentumAmount / 100.0f);
}

void UIScrollView::Scroll(float delta) {
    if (!ShouldMove()) return;
    // Other movements than horizontal scroll along y with the sign turned: a delta of 0.1 with
    // factor 1 moves the content by -10.
    const Vector3 d = movement == Movement::Horizontal
                          ? Vector3{delta * 100 * scrollWheelFactor, 0, 0}
                          : Vector3{0, -delta * 100 * scrollWheelFactor, 0};
    MoveRelative(AxisMask(d));
    if (restrictWithinPanel) RestrictWithinBounds(dragEffect != DragEffect::MomentumAndSpring);
}

void UIScrollView::LateUpdate() {
    if (m_pressed || dragEffect == DragEffect::None) return;
    if (m_momentum.Magnitude() < 1.0f) {
        // Runs the callback once: momentum is zero afterwards, so later frames skip this branch.
        if (m_momentum.Magnitude() > 0) {
            m_momentum = {};
            Call(onStoppedMoving, "UIScrollView.onStoppedMoving");
        }
        return;
    }
    const float dt = kiln::engine::Time::UnscaledDeltaTime();
    MoveRelative(m_momentum * dt);
    // The exponential makes the slowdown independent of frame rate: two frames of 0.01 s slow it
    // as much as one of 0.02 s, and after 0.1 s about 41% is left.
    m_momentum = m_momentum * std::exp(-9.0f * dt);
    if (restrictWithinPanel && ConstrainOffset().Magnitude() > 0.01f) {
        m_momentum = {};
        RestrictWithinBounds(dragEffect != DragEffect::MomentumAndSpring);
    }
}

void UIScrollView::Register() {
    using nlohmann::json;
    // The enums are stored as their integer values, so renumbering them would change the meaning
    // of existing data.
    kiln::engine::ComponentRegistry::Register<UIScrollView>("UIScrollView")
        .Field(
            "movement",
            [](UIScrollView& s, const json& j) {
                s.movement = static_cast<Movement>(j.get<int>());
            },
            [](const UIScrollView& s) { return json(static_cast<int>(s.movement)); })
        .Field(
            "dragEffect",
            [](UIScrollView& s, const json& j) {
                s.dragEffect = static_cast<DragEffect>(j.get<int>());
            },
            [](const UIScrollView& s) { return json(static_cast<int>(s.dragEffect)); })
        .Field(
            "contentPivot",
            [](UIScrollView& s, const json& j) {
                s.contentPivot = static_cast<Pivot>(j.get<int>());
            },
            [](const UIScrollView& s) { return json(static_cast<int>(s.contentPivot)); })
        .Field("restrictWithinPanel", &UIScrollView::restrictWithinPanel)
        .Field("disableDragIfFits", &UIScrollView::disableDragIfFits)
        .Field("scrollWheelFactor", &UIScrollView::scrollWheelFactor)
        .Field("momentumAmount", &UIScrollView::momentumAmount);
}

}  // namespace kiln::uikit
