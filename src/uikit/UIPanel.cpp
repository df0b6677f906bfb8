/*
 * Groups widgets into draw calls, panel by panel, and works out each panel's visible area. Panels
 * join a shared list when first enabled and leave it on destruction. The first LateUpdate in a
 * frame sorts the active panels and draws them all, passing along one running queue number so that
 * automatic panels follow one another. The clip region, a centre and size in the panel's local
 * space, underlies the corner and visibility queries.
 */
#include "uikit/UIPanel.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ValueJson.h"
#include "uikit/UIDrawCall.h"
#include "uikit/UIRoot.h"
#include "uikit/UIWidget.h"

namespace kiln::uikit {

using kiln::engine::Camera;
using kiln::engine::SceneObject;
using kiln::engine::Transform;
using kiln::engine::Vector2;
using kiln::engine::Vector3;
using kiln::engine::Vector4;

namespace {
// A function-local static is built on first use, so the list is ready whatever order other files'
// globals are initialised in.
std::vector<UIPanel*>& Panels() {
    static std::vector<UIPanel*> panels;
    return panels;
}
int g_nextOrder = 0;
int g_drawnFrame = -1;
const kiln::engine::Player* g_drawnPlayer = nullptr;
}  // namespace

UIPanel::~UIPanel() {
    auto& all = Panels();
    // The list holds raw pointers, so a panel must leave it before its memory goes.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void UIPanel::OnEnable() {
    auto& all = Panels();
    // Enabling again adds no second entry and keeps the old m_order, so panels of equal depth stay
    // in the order they were first enabled.
    if (std::find(all.begin(), all.end(), this) == all.end()) {
        all.push_back(this);
        m_order = ++g_nextOrder;
    }
}

// The search includes t itself, which is why ParentPanel starts from the parent; starting at its
// own transform, a panel would find itself.
UIPanel* UIPanel::Find(Transform* t) {
    for (; t; t = t->GetParent())
        if (auto* p = t->GetSceneObject()->GetComponent<UIPanel>())
            if (!p->IsDestroyed()) return p;
    return nullptr;
}

UIPanel* UIPanel::ParentPanel() const {
    Transform* parent = GetTransform()->GetParent();
    return parent ? Find(parent) : nullptr;
}

Vector4 UIPanel::ViewRectLocal() const {
    const Transform* t = GetTransform();
    const int layer = GetSceneObject()->GetLayer();
    Camera* cam = nullptr;
    for (Camera* c : Camera::AllCameras())
        if ((static_cast<unsigned>(c->GetCullingMask()) >> layer) & 1u) {
            // The first camera that draws the layer is kept, unless it is not orthographic and a
            // later one is.
            if (!cam || (c->IsOrthographic() && !cam->IsOrthographic())) cam = c;
        }
    if (cam) {
        // The corners are taken at the panel's own distance from the camera, because a perspective
        // view covers more the farther away it is.
        const float z = cam->WorldToViewportPoint(t->GetPosition()).z;
        const Vector3 bl = t->InverseTransformPoint(cam->ViewportToWorldPoint({0, 0, z}));
        const Vector3 tr = t->InverseTransformPoint(cam->ViewportToWorldPoint({1, 1, z}));
        // Rotation or negative scale can swap the two corners in local space, so the edges are
        // sorted again.
        return {std::min(bl.x, tr.x), std::min(bl.y, tr.y), std::max(bl.x, tr.x),
                std::max(bl.y, tr.y)};
    }
    // No camera draws this layer: the screen in UI units around the panel.
    const UIRoot* root = UIRoot::First();
    const float adj = root ? root->PixelSizeAdjustment() : 1.0f;
    const float w = kiln::engine::Screen::Width() * adj, h = kiln::engine::Screen::Height() * adj;
    return {-w / 2, -h / 2, w / 2, h / 2};
}

Vector4 UIPanel::GetFinalClipRegion() const {
    // The clip offset moves the centre only; the size stays that of the base region.
    if (clipping != Clipping::None)
        return {m_baseClipRegion.x + m_clipOffset.x, m_baseClipRegion.y + m_clipOffset.y,
                m_baseClipRegion.z, m_baseClipRegion.w};
    const Vector4 v = ViewRectLocal();
    // Edges become centre and size: (-400, -300, 400, 300) turns into (0, 0, 800, 600).
    return {(v.x + v.z) / 2, (v.y + v.w) / 2, v.z - v.x, v.w - v.y};
}

Vector2 UIPanel::GetViewSize() const {
    if (clipping != Clipping::None) return {m_baseClipRegion.z, m_baseClipRegion.w};
    const Vector4 v = ViewRectLocal();
    return {v.z - v.x, v.w - v.y};
}

std::vector<Vector3> UIPanel::WorldCorners() const {
    const Vector4 r = GetFinalClipRegion();
    const float l = r.x - r.z / 2, b = r.y - r.w / 2, rt = r.x + r.z / 2, t = r.y + r.w / 2;
    const Transform* tr = GetTransform();
    // The order is bottom-left, top-left, top-right, bottom-right.
    return {tr->TransformPoint({l, b, 0}), tr->TransformPoint({l, t, 0}),
            tr->TransformPoint({rt, t, 0}), tr->TransformPoint({rt, b, 0})};
}

bool UIPanel::IsVisible(const Vector3& world) const {
    // A point must lie inside every clipping panel from this one up to the root; edges count as
    // inside, and panels without clipping are passed over.
    for (const UIPanel* p = this; p; p = p->ParentPanel()) {
        if (!p->HasClipping()) continue;
        const Vector3 local = p->GetTransform()->InverseTransformPoint(world);
        const Vector4 r = p->GetFinalClipRegion();
        if (local.x < r.x - r.z / 2 || local.x > r.x + r.z / 2 || local.y < r.y - r.w / 2 ||
            local.y > r.y + r.w / 2)
            return false;
    }
    return true;
}

std::vector<UIPanel*> UIPanel::Sorted() {
    std::vector<UIPanel*> out;
    for (UIPanel* p : Panels())
        if (!p->IsDestroyed() && p->IsActiveAndEnabled()) out.push_back(p);
    std::stable_sort(out.begin(), out.end(), [](const UIPanel* a, const UIPanel* b) {
        // Lower depth draws first, and m_order settles ties.
        return a->m_depth != b->m_depth ? a->m_depth < b->m_depth : a->m_order < b->m_order;
    });
    return out;
}

void UIPanel::Draw(int& queue) {
    std::vector<UIWidget*> widgets;
    for (UIWidget* w : UIWidget::All())
        if (!w->IsDestroyed() && w->IsActiveAndEnabled() && w->GetPanel() == this)
            widgets.push_back(w);
    std::stable_sort(widgets.begin(), widgets.end(), [](const UIWidget* a, const UIWidget* b) {
        return a->GetDepth() < b->GetDepth();
    });
    // Automatic panels continue the running number and record where they began; the other modes
    // start from their own startingRenderQueue and leave the running number alone.
    int q = renderQueue == RenderQueue::Automatic ? queue : startingRenderQueue;
    if (renderQueue == RenderQueue::Automatic) startingRenderQueue = queue;
    m_drawCalls.clear();
    std::shared_ptr<UIDrawCall> current;
    for (UIWidget* w : widgets) {
        // Only neighbours in depth order share a call. Materials A, A, B, A give three calls,
        // since joining the last A to the first would draw it beneath B.
        if (!current || current->material != w->MaterialKey()) {
            current = std::make_shared<UIDrawCall>();
            current->panel = this;
            current->material = w->MaterialKey();
            current->renderQueue = q;
            current->depthStart = w->GetDepth();
            // Explicit mode keeps all of the panel's calls on one queue number; the other modes
            // give each call the next one.
            if (renderQueue != RenderQueue::Explicit) ++q;
            m_drawCalls.push_back(current);
        }
        current->widgets.push_back(w);
        current->depthEnd = w->GetDepth();
        w->m_drawCall = current;
    }
    // Starting at 3000, three calls leave 3003 for the next panel. A panel with no widgets still
    // uses up one number.
    if (renderQueue == RenderQueue::Automatic) queue = std::max(q, queue + 1);
    m_drawn = true;
}

void UIPanel::DrawAll() {
    int queue = 3000;
    for (UIPanel* p : Sorted()) p->Draw(queue);
}

void UIPanel::LateUpdate() {
    // The first panel to reach its late update this frame draws them all.
    const int frame = kiln::engine::Time::FrameCount();
    const kiln::engine::Player* player = kiln::engine::Player::Current();
    // The player is compared as well, so a different player that happens to be on the same frame
    // number still gets its panels drawn.
    if (frame == g_drawnFrame && player == g_drawnPlayer) return;
    g_drawnFrame = frame;
    g_drawnPlayer = player;
    DrawAll();
}

void UIPanel::Register() {
    using nlohmann::json;
    // Depth and the clip values are bound straight to their members, so loading them runs no
    // setter.
    kiln::engine::ComponentRegistry::Register<UIPanel>("UIPanel")
        .Field("depth", &UIPanel::m_depth)
        .Field("alpha", &UIPanel::alpha)
        .Field(
            "clipping",
            [](UIPanel& p, const json& j) { p.clipping = static_cast<Clipping>(j.get<int>()); },
            [](const UIPanel& p) { return json(static_cast<int>(p.clipping)); })
        .Field("baseClipRegion", &UIPanel::m_baseClipRegion)
        .Field("clipOffset", &UIPanel::m_clipOffset)
        .Field("clipSoftness", &UIPanel::clipSoftness)
        .Field("startingRenderQueue", &UIPanel::startingRenderQueue)
        .Field(
            "renderQueue",
            [](UIPanel& p, const json& j) {
                p.renderQueue = static_cast<RenderQueue>(j.get<int>());
            },
            [](const UIPanel& p) { return json(static_cast<int>(p.renderQueue)); });
}

}  // namespace kiln::uikit
