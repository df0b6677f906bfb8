#pragma once

#include <cstdint>

namespace Tovi::Scene {

class GridNode;

// One entry of the path search's open list: a cell with its cost from the start (g), that cost
// plus the estimate to the end (f), and the entry it was reached from (none for the start).
struct AStarNode {
    explicit AStarNode(GridNode* cell = nullptr) : node(cell) {}

    float g = 0.0f;
    float f = 0.0f;
    GridNode* node = nullptr;
    AStarNode* parent = nullptr;
    // The cell's index in the grid's table (col * rows + row), so that the search reads its
    // flat tables instead of the node.
    uint32_t cell = 0;
};

}  // namespace Tovi::Scene
