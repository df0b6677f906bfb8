#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "uikit/UIHandlerList.h"
#include "uikit/UIWidget.h"

namespace kiln::uikit {

/// Lays its object's children out in cells of `cellWidth` x `cellHeight`: along x then down
/// (`Horizontal`) or down then along x (`Vertical`), `maxPerLine` cells per line (0: one line).
/// The first cell is at the origin for a top-left `pivot`; other pivots shift the whole block so
/// that the pivot's corner or edge of the block sits at the origin. `Reposition` lays out now;
/// setting `repositionNow` lays out at the next update.
class UIGrid : public kiln::engine::Component {
public:
    enum class Arrangement { Horizontal, Vertical };
    enum class Sorting { None, Alphabetic, Horizontal, Vertical, Custom };

    UIGrid() = default;

    Arrangement arrangement = Arrangement::Horizontal;
    Sorting sorting = Sorting::None;
    Pivot pivot = Pivot::TopLeft;
    int maxPerLine = 0;
    float cellWidth = 200;
    float cellHeight = 200;
    bool hideInactive = true;
    bool repositionNow = false;
    /// The order for `Sorting::Custom` (true when a comes before b).
    std::function<bool(kiln::engine::Transform*, kiln::engine::Transform*)> onCustomSort;
    UIHandlerList<> onReposition;

    /// The children that take part, in layout order.
    std::vector<kiln::engine::Transform*> GetChildList() const;
    void Reposition();

    static void Register();

protected:
    void Start() override { Reposition(); }
    void Update() override;
};

}  // namespace kiln::uikit
