/*
 * Places an object's children in rows or columns of equal cells. GetChildList filters and sorts
 * the children, and Reposition walks that list twice: once to give each child a cell and find the
 * extent, then to move it by the pivot shift, which depends on that extent. Start lays out at
 * once, while Update does so only when repositionNow has been set. Handlers of onReposition run
 * after the children have moved.
 */
#include "uikit/UIGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/SceneObject.h"

namespace kiln::uikit {

using kiln::engine::Transform;

std::vector<Transform*> UIGrid::GetChildList() const {
    std::vector<Transform*> list;
    // Skipped children take no cell, so the ones after them close the gap.
    for (Transform* c : GetTransform()->Children())
        if (!c->IsDestroyed() && (!hideInactive || c->GetSceneObject()->IsActiveSelf()))
            list.push_back(c);
    auto byName = [](Transform* a, Transform* b) { return a->GetName() < b->GetName(); };
    switch (sorting) {
        case Sorting::Alphabetic:
            // The stable sort keeps children with equal names in their child order, so repeated
            // layouts don't swap them.
            std::stable_sort(list.begin(), list.end(), byName);
            break;
        case Sorting::Horizontal:
            std::stable_sort(list.begin(), list.end(), [](Transform* a, Transform* b) {
                return a->GetLocalPosition().x < b->GetLocalPosition().x;
            });
            break;
        case Sorting::Vertical:
            std::stable_sort(list.begin(), list.end(), [](Transform* a, Transform* b) {
                // Larger y comes first because lines are laid out towards negative y, which keeps
                // the top child on top.
                return a->GetLocalPosition().y > b->GetLocalPosition().y;
            });
            break;
        case Sorting::Custom:
            // With no comparator set, the children stay in child order.
            if (onCustomSort) std::stable_sort(list.begin(), list.end(), onCustomSort);
            break;
        case Sorting::None:
            break;
    }
    return list;
}

void UIGrid::Reposition() {
    // Cleared before the work, so a request made by an onReposition handler survives until the
    // next Update.
    repositionNow = false;
    const std::vector<Transform*> list = GetChildList();
    int x = 0, y = 0, maxX = 0, maxY = 0;
    std::vector<std::pair<int, int>> cells;
    for (size_t i = 0; i < list.size(); ++i) {
        cells.emplace_back(x, y);
        // Taken before the step, so the maximum is the highest cell index in use, not the number
        // of cells.
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        if (arrangement == Arrangement::Horizontal) {
            // With maxPerLine 3, x runs 0, 1, 2 and the next step reaches 3, which wraps to cell
            // (0, 1). With 0 the second test fails and the line goes on without end.
            if (++x >= maxPerLine && maxPerLine > 0) {
                x = 0;
                ++y;
            }
        } else if (++y >= maxPerLine && maxPerLine > 0) {
            y = 0;
            ++x;
        }
    }
    // Shift the block by the pivot (top-left keeps the first cell at the origin).
    const kiln::engine::Vector2 po = UIWidget::PivotOffset(pivot);
    // For three columns 200 wide maxX is 2, so a pivot offset of 0.5 shifts by -200 and the cells
    // land at -200, 0 and 200.
    const float shiftX = -po.x * maxX * cellWidth;
    const float shiftY = (1 - po.y) * maxY * cellHeight;
    for (size_t i = 0; i < list.size(); ++i) {
        Transform* t = list[i];
        // The layout sets only x and y; each child keeps its own z.
        const float z = t->GetLocalPosition().z;
        t->SetLocalPosition(
            {cells[i].first * cellWidth + shiftX, -cells[i].second * cellHeight + shiftY, z});
    }
    onReposition.Invoke("UIGrid.onReposition");
}

void UIGrid::Update() {
    if (repositionNow) Reposition();
}

void UIGrid::Register() {
    using nlohmann::json;
    kiln::engine::ComponentRegistry::Register<UIGrid>("UIGrid")
        .Field(
            "arrangement",
            [](UIGrid& g, const json& j) {
                // Enums are stored as their number (1 is Vertical), so reordering the enumerators
                // would change what saved scenes mean.
                g.arrangement = static_cast<Arrangement>(j.get<int>());
            },
            [](const UIGrid& g) { return json(static_cast<int>(g.arrangement)); })
        .Field(
            "sorting",
            [](UIGrid& g, const json& j) { g.sorting = static_cast<Sorting>(j.get<int>()); },
            [](const UIGrid& g) { return json(static_cast<int>(g.sorting)); })
        .Field(
            "pivot", [](UIGrid& g, const json& j) { g.pivot = static_cast<Pivot>(j.get<int>()); },
            [](const UIGrid& g) { return json(static_cast<int>(g.pivot)); })
        .Field("maxPerLine", &UIGrid::maxPerLine)
        .Field("cellWidth", &UIGrid::cellWidth)
        .Field("cellHeight", &UIGrid::cellHeight)
        .Field("hideInactive", &UIGrid::hideInactive);
}

}  // namespace kiln::uikit
