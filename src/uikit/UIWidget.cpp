/*
 * Gives a widget its rectangle, pivot, panel and anchors. Size and pivot define a local rectangle
 * in DrawingDimensions, from which the corners follow; UpdateAnchors works the other way,
 * measuring targets in the parent's space and deriving position and size from the edges. The panel
 * is looked up on demand and cached until the parent changes or ParentHasChanged is called.
 * Widgets are listed in a shared static vector from constructor to destructor.
 */
#include "uikit/UIWidget.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"
#include "uikit/UIDrawCall.h"
#include "uikit/UIPanel.h"
#include "uikit/UIRoot.h"

namespace kiln::uikit {

using kiln::engine::Transform;
using kiln::engine::Vector2;
using kiln::engine::Vector3;
using kiln::engine::Vector4;

using kiln::engine::SceneObject;

namespace {
std::vector<UIWidget*>& Widgets() {
    static std::vector<UIWidget*> widgets;
    return widgets;
}

// Corners of `t`'s rectangle in `space`'s local frame: (left, bottom, right, top).
Vector4 RectIn(const Transform* target, const Transform* space) {
    // The target is measured by its widget, else by its panel, else as a single point repeated
    // four times, where the relative part of an anchor has no effect.
    std::vector<kiln::engine::Vector3> corners;
    SceneObject* o = target->GetSceneObject();
    if (auto* w = o->GetComponent<UIWidget>()) {
        corners = w->WorldCorners();
    } else if (auto* p = o->GetComponent<UIPanel>()) {
        corners = p->WorldCorners();
    } else {
        const auto pos = target->GetPosition();
        corners = {pos, pos, pos, pos};
    }
    // The extremes start reversed so that the first corner replaces them. A rotated target yields
    // the upright box around its corners, and a null space leaves them in world coordinates.
    float l = 1e30f, b = 1e30f, r = -1e30f, t = -1e30f;
    for (const auto& c : corners) {
        const auto p = space ? space->InverseTransformPoint(c) : c;
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        b = std::min(b, p.y);
        t = std::max(t, p.y);
    }
    return {l, b, r, t};
}
}  // namespace

UIWidget::UIWidget() {
    Widgets().push_back(this);
}

UIWidget::~UIWidget() {
    auto& all = Widgets();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<UIWidget*>& UIWidget::All() {
    return Widgets();
}

void UIWidget::SetWidth(int width) {
    // Clamped before the comparison, so -5 on a widget of width 0 counts as no change and does not
    // call OnResize.
    width = std::max(width, 0);
    if (width == m_width) return;
    m_width = width;
    OnResize();
}

void UIWidget::SetHeight(int height) {
    height = std::max(height, 0);
    if (height == m_height) return;
    m_height = height;
    OnResize();
}

Vector2 UIWidget::PivotOffset(Pivot p) {
    // Relies on the enum running row by row from the top-left, three to a row: 0 gives (0, 1), 4
    // gives (0.5, 0.5) and 8 gives (1, 0). The integer division is intended, and reordering the
    // enum would break it.
    const int i = static_cast<int>(p);
    const float x = (i % 3) * 0.5f;
    const float y = 1.0f - (i / 3) * 0.5f;
    return {x, y};
}

void UIWidget::SetPivot(Pivot pivot) {
    if (pivot == m_pivot) return;
    const Vector2 before = GetPivotOffset();
    const Vector2 after = PivotOffset(pivot);
    m_pivot = pivot;
    Transform* t = GetTransform();
    // Moves the position with the pivot so the rectangle stays where it is. At width 100, going
    // from the left edge to the centre shifts x by 50, and the left edge is then drawn 50 to the
    // left of that. The shift is scaled and rotated because the position is in the parent's space.
    const Vector3 shift{(after.x - before.x) * m_width, (after.y - before.y) * m_height, 0};
    const Vector3 s = t->GetLocalScale();
    t->SetLocalPosition(t->GetLocalPosition() + t->GetLocalRotation() * Vector3::Scale(shift, s));
}

float UIWidget::GetFinalAlpha() const {
    UIPanel* p = GetPanel();
    return m_color.a * (p ? p->alpha : 1.0f);
}

UIPanel* UIWidget::GetPanel() const {
    const Transform* parent = GetTransform()->GetParent();
    // Searches again when nothing is cached, the direct parent differs or the panel is gone. A
    // failed search is not remembered, so a widget without a panel searches on each call. A move
    // higher up the hierarchy keeps the same direct parent and needs ParentHasChanged.
    if (!m_panelKnown || parent != m_panelParent || (m_panelKnown && m_panel.Get() == nullptr)) {
        UIPanel* p = UIPanel::Find(GetTransform());
        m_panel = p ? p->GetHandle<UIPanel>() : nullptr;
        m_panelParent = parent;
        m_panelKnown = p != nullptr;
    }
    return m_panel.Get();
}

void UIWidget::ParentHasChanged() {
    m_panelKnown = false;
    m_panel = nullptr;
    m_drawCall.reset();
}

Vector4 UIWidget::DrawingDimensions() const {
    // The origin is the pivot: 100 by 40 with a centred pivot gives (-50, -20, 50, 20), as left,
    // bottom, right, top.
    const Vector2 po = GetPivotOffset();
    const float l = -po.x * m_width;
    const float b = -po.y * m_height;
    return {l, b, l + m_width, b + m_height};
}

std::vector<Vector3> UIWidget::LocalCorners() const {
    const Vector4 d = DrawingDimensions();
    // The order is bottom-left, top-left, top-right, bottom-right.
    return {{d.x, d.y, 0}, {d.x, d.w, 0}, {d.z, d.w, 0}, {d.z, d.y, 0}};
}

std::vector<Vector3> UIWidget::WorldCorners() const {
    std::vector<Vector3> c = LocalCorners();
    for (auto& p : c) p = GetTransform()->TransformPoint(p);
    return c;
}

int UIWidget::RaycastDepth() const {
    UIPanel* p = GetPanel();
    // Panel depth outweighs widget depth as long as widget depths differ by less than 1000: depth
    // 5 in a panel of depth 2 gives 2005.
    return (p ? p->GetDepth() * 1000 : 0) + m_depth;
}

void UIWidget::SetAnchor(Transform* target, int left, int bottom, int right, int top) {
    // Left and bottom measure from the target's low edges, right and top from its high ones, so
    // four zeros fill the target and a right of -10 insets it by 10. Nothing moves until
    // UpdateAnchors runs.
    leftAnchor.Set(target, 0, left);
    bottomAnchor.Set(target, 0, bottom);
    rightAnchor.Set(target, 1, right);
    topAnchor.Set(target, 1, top);
}

bool UIWidget::IsAnchored() const {
    return leftAnchor.IsSet() || rightAnchor.IsSet() || bottomAnchor.IsSet() || topAnchor.IsSet();
}

void UIWidget::UpdateAnchors() {
    if (!IsAnchored()) return;
    UIRoot::UpdateAll();
    Transform* t = GetTransform();
    const Transform* parent = t->GetParent();
    // The current rectangle in the parent's space.
    const Vector4 d = DrawingDimensions();
    const Vector3 lp = t->GetLocalPosition();
    const Vector3 s = t->GetLocalScale();
    // These edges are the starting values, so a side without an anchor stays where it is while the
    // others move.
    float l = lp.x + d.x * s.x, r = lp.x + d.z * s.x, b = lp.y + d.y * s.y, tp = lp.y + d.w * s.y;
    auto side = [parent](const UIAnchor& a, bool horizontal) {
        const Vector4 rect = RectIn(a.target.Get(), parent);
        const float lo = horizontal ? rect.x : rect.y;
        const float hi = horizontal ? rect.z : rect.w;
        // With edges at -100 and 100, a relative of 1 and an absolute of -10 give 90.
        return lo + (hi - lo) * a.relative + static_cast<float>(a.absolute);
    };
    if (leftAnchor.IsSet()) l = side(leftAnchor, true);
    if (rightAnchor.IsSet()) r = side(rightAnchor, true);
    if (bottomAnchor.IsSet()) b = side(bottomAnchor, false);
    if (topAnchor.IsSet()) tp = side(topAnchor, false);
    // Dividing by the scale turns parent units into the widget's own: a span of 200 at scale 2 is
    // a width of 100. A zero scale is replaced by 1 to avoid dividing by zero.
    const float sx = s.x != 0 ? s.x : 1, sy = s.y != 0 ? s.y : 1;
    const int w = static_cast<int>(std::lround((r - l) / sx));
    const int h = static_cast<int>(std::lround((tp - b) / sy));
    const Vector2 po = GetPivotOffset();
    // Puts the pivot at its fraction of the new rectangle: edges 10 and 110 with a centred pivot
    // give x = 60. The depth is kept.
    t->SetLocalPosition({l + po.x * (r - l), b + po.y * (tp - b), lp.z});
    SetDimensions(w, h);
}

void UIWidget::OnEnable() {
    // updateAnchors holds one mode, so at most one of OnEnable, Start and Update applies the
    // anchors.
    if (updateAnchors == AnchorUpdate::OnEnable) UpdateAnchors();
}

void UIWidget::Start() {
    if (updateAnchors == AnchorUpdate::OnStart) UpdateAnchors();
}

void UIWidget::Update() {
    if (updateAnchors == AnchorUpdate::OnUpdate) UpdateAnchors();
}

void UIWidget::OnDestroy() {
    // The draw call is let go here, without waiting for the destructor; the entry in the shared
    // list stays until then.
    m_drawCall.reset();
}

}  // namespace kiln::uikit
