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
        : _col(col), _row(row), _ownWalkable(walkable), _point(x, y) {}
    // A node's flag may live in its grid's table, so a node is never copied.
    GridNode(const GridNode&) = delete;
    GridNode& operator=(const GridNode&) = delete;

    int32_t col() const { return _col; }
    int32_t row() const { return _row; }
    const kiln::engine::Vector2& point() const { return _point; }
    float x() const { return _point.x; }
    float y() const { return _point.y; }

    bool walkable() const { return *_walkable != 0; }
    // Only the obstacle table switches a cell.
    void set_walkable(bool walkable) { *_walkable = walkable ? 1 : 0; }
    // Keeps the walkable flag and the area id in the given places from now on (the grid's flat
    // tables, which the path search reads without visiting the nodes); null: back in the node.
    void BindStorage(uint8_t* walkable, int32_t* areaid) {
        uint8_t* w = walkable != nullptr ? walkable : &_ownWalkable;
        int32_t* a = areaid != nullptr ? areaid : &_ownAreaid;
        *w = *_walkable;
        *a = *_areaid;
        _walkable = w;
        _areaid = a;
    }

    int32_t areaid() const { return *_areaid; }
    void set_areaid(int32_t areaid) { *_areaid = areaid; }

    // "GridNode[col={0},row={1},able={2}]" with True or False.
    std::string ToString() const;

private:
    int32_t _ownAreaid = 0;
    int32_t _col;
    int32_t _row;
    uint8_t _ownWalkable;
    kiln::engine::Vector2 _point;
    uint8_t* _walkable = &_ownWalkable;
    int32_t* _areaid = &_ownAreaid;
};

}  // namespace Tovi::Scene
