#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Vector2.h"
#include "uikit/UIHandlerList.h"

namespace kiln::uikit {

/// Lays its object's children out in a table of `columns` columns (0: one row), each cell as
/// large as the widgets of its child (the widest in its column, the tallest in its row), with
/// `padding` around each cell, rows going down (or up). Children are taken in child order, or
/// by name with `sorting` Alphabetic.
class UITable : public kiln::engine::Component {
public:
    enum class Direction { Down, Up };
    enum class Sorting { None, Alphabetic };

    UITable() = default;

    int columns = 0;
    Direction direction = Direction::Down;
    Sorting sorting = Sorting::None;
    kiln::engine::Vector2 padding;
    bool hideInactive = true;
    bool repositionNow = false;
    UIHandlerList<> onReposition;

    std::vector<kiln::engine::Transform*> GetChildList() const;
    void Reposition();

    static void Register();

protected:
    void Start() override { Reposition(); }
    void Update() override {
        if (repositionNow) Reposition();
    }
};

}  // namespace kiln::uikit
