#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tovi::Scene {

class GridNode;

// One switchable group of grid cells (a gate): open means its cells are walkable. The cells are
// nodes of the grid the group was loaded over; the group does not own them.
class ObstacleInfo {
public:
    ObstacleInfo() = default;

    int32_t id = 0;
    int32_t num = 0;
    std::vector<GridNode*> obstacles;
    bool isOpen = true;

    // Makes every cell walkable (last to first).
    void Open();
    // Makes every cell blocked (last to first).
    void Close();
    // Forgets the cells; they keep their current state in the grid.
    void Clear();
    // "[ObstacleInfo:id={0},num={1},isOpen={2}]" with True or False.
    std::string ToString() const;
};

}  // namespace Tovi::Scene
