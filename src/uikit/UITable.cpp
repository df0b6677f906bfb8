/*
 * Arranges child objects in rows and columns sized by their widgets. Reposition takes the
 * filtered, optionally sorted child list, measures every child, and only then places them, because
 * a column's width depends on all its rows. Handlers of onReposition run last and see the finished
 * layout.
 */
#include "uikit/UITable.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/SceneObject.h"
#include "engine/ValueJson.h"
#include "uikit/UIWidget.h"

namespace kiln::uikit {

using kiln::engine::Transform;
using kiln::engine::Vector4;

namespace {
// The bounds (left, bottom, right, top) of the widgets of `child` in its own local space.
Vector4 Bounds(Transform* child) {
    // The first corner starts the box. Growing it from zero would pull in the origin: corners from
    // 10 to 30 would measure as 0 to 30.
    bool any = false;
    Vector4 b{0, 0, 0, 0};
    for (UIWidget* w : child->GetSceneObject()->GetComponentsInChildren<UIWidget>()) {
        for (const auto& c : w->WorldCorners()) {
            const auto p = child->InverseTransformPoint(c);
            if (!any) {
                b = {p.x, p.y, p.x, p.y};
                any = true;
            }
            b = {std::min(b.x, p.x), std::min(b.y, p.y), std::max(b.z, p.x), std::max(b.w, p.y)};
        }
    }
    // A child without widgets gives a zero box, so it adds only padding to its cell.
    return b;
}
}  // namespace

std::vector<Transform*> UITable::GetChildList() const {
    std::vector<Transform*> list;
    for (Transform* c : GetTransform()->Children())
        if (!c->IsDestroyed() && (!hideInactive || c->GetSceneObject()->IsActiveSelf()))
            list.push_back(c);
    // The stable sort keeps child order among equal names.
    if (sorting == Sorting::Alphabetic)
        std::stable_sort(list.begin(), list.end(),
                         [](Transform* a, Transform* b) { return a->GetName() < b->GetName(); });
    return list;
}

void UITable::Reposition() {
    // Cleared first, so a handler that sets it again during this call gets another pass at the
    // next Update.
    repositionNow = false;
    const std::vector<Transform*> list = GetChildList();
    // At least one column, even for an empty list, keeps the divisions below valid. Rows round up:
    // 7 children in 3 columns give (7 + 2) / 3 = 3.
    const int cols = columns > 0 ? columns : static_cast<int>(std::max<size_t>(list.size(), 1));
    const int rows = static_cast<int>((list.size() + cols - 1) / cols);
    std::vector<Vector4> bounds;
    std::vector<float> colWidth(static_cast<size_t>(cols), 0),
        rowHeight(static_cast<size_t>(rows), 0);
    for (size_t i = 0; i < list.size(); ++i) {
        bounds.push_back(Bounds(list[i]));
        const Vector4& b = bounds.back();
        // Cells fill row by row: with 3 columns, index 5 is column 2 of row 1.
        auto& cw = colWidth[i % static_cast<size_t>(cols)];
        auto& rh = rowHeight[i / static_cast<size_t>(cols)];
        cw = std::max(cw, b.z - b.x);
        rh = std::max(rh, b.w - b.y);
    }
    float y = 0;
    for (int r = 0; r < rows; ++r) {
        float x = 0;
        for (int c = 0; c < cols; ++c) {
            const size_t i = static_cast<size_t>(r * cols + c);
            if (i >= list.size()) break;
            const Vector4& b = bounds[i];
            Transform* t = list[i];
            const float z = t->GetLocalPosition().z;
            // Subtracting the box's left edge aligns the content, not the pivot. With padding 5
            // and a box from -50 to 50 the first child goes to 55, so its left edge is at 5.
            const float px = x + padding.x - b.x;
            // Going down, the child's top meets the row's upper edge; going up, its bottom meets
            // the lower edge.
            const float py =
                direction == Direction::Down ? y - padding.y - b.w : y + padding.y - b.y;
            t->SetLocalPosition({px, py, z});
            x += colWidth[static_cast<size_t>(c)] + padding.x * 2;
        }
        const float step = rowHeight[static_cast<size_t>(r)] + padding.y * 2;
        y += direction == Direction::Down ? -step : step;
    }
    onReposition.Invoke("UITable.onReposition");
}

void UITable::Register() {
    using nlohmann::json;
    kiln::engine::ComponentRegistry::Register<UITable>("UITable")
        .Field("columns", &UITable::columns)
        .Field("padding", &UITable::padding)
        .Field("hideInactive", &UITable::hideInactive)
        .Field(
            "direction",
            [](UITable& t, const json& j) { t.direction = static_cast<Direction>(j.get<int>()); },
            [](const UITable& t) { return json(static_cast<int>(t.direction)); })
        .Field(
            "sorting",
            [](UITable& t, const json& j) { t.sorting = static_cast<Sorting>(j.get<int>()); },
            [](const UITable& t) { return json(static_cast<int>(t.sorting)); });
}

}  // namespace kiln::uikit
