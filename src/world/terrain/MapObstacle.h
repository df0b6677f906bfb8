#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "world/terrain/ObstacleInfo.h"

namespace Tovi::Scene {

class Grid;

// The obstacles of one map over its grid, by id.
//
// Obstacle file (little-endian int32s), records back to back to the end: id, cell count n,
// then n pairs of row and col. A cell without a node gets one made by the grid (walkable,
// area 0); loading switches no existing cell, and every loaded obstacle starts open.
//
// Main thread only.
class MapObstacle {
public:
    MapObstacle() = default;

    // Loads the obstacle bytes over the grid (after clearing the table) and returns the table.
    // Throws TerrainFileError for a repeated id, a record running past the end or a cell
    // outside the grid; the obstacles before the fault stay in the table, and cells made
    // before it stay in the grid, walkable.
    MapObstacle& Init(Grid& grid, std::span<const uint8_t> data);
    // Opens (true) or closes (false) the obstacle; an unknown id is ignored.
    void ChangeObstacleState(int32_t id, bool open);
    // Clears every obstacle and empties the table.
    void Clear();
    // Every obstacle's text in file order, each followed by ",".
    std::string ToString() const;

    const std::map<int32_t, ObstacleInfo>& infos() const { return _infos; }

private:
    std::map<int32_t, ObstacleInfo> _infos;
    std::vector<int32_t> _order;  // ids in file order
};

}  // namespace Tovi::Scene
