#pragma once

#include <cstdint>
#include <string>

#include "engine/Vector2.h"

namespace Tovi::Scene {

// One cell of the terrain grid that holds a node: its row (along world Z), column (along world
// X), reference point in grid coordinates (x = world Z, y = world X), walkable flag and area id.
// The grid owns its nodes; the obstacle table switches their walkable flag.
class GridNode {
public:
    // Not read by anything; kept as the cell edge of the first maps.
    static constexpr float SIDE_LENGTH = 0.5f;

    GridNode(int32_t row, int32_t col, float x, float y, bool walkable)
        : _col(col), _row(row), _walkable(walkable), _point(x, y) {}

    int32_t col() const { return _col; }
    int32_t row() const { return _row; }
    const kiln::engine::Vector2& point() const { return _point; }
    float x() const { return _point.x; }
    float y() const { return _point.y; }

    bool walkable() const { return _walkable; }
    // Only the obstacle table switches a cell.
    void set_walkable(bool walkable) { _walkable = walkable; }

    int32_t areaid() const { return _areaid; }
    void set_areaid(int32_t areaid) { _areaid = areaid; }

    // "GridNode[col={0},row={1},able={2}]" with True or False.
    std::string ToString() const;

private:
    int32_t _areaid = 0;
    int32_t _col;
    int32_t _row;
    bool _walkable;
    kiln::engine::Vector2 _point;
};

}  // namespace Tovi::Scene
