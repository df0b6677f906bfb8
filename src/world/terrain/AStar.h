#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Vector2.h"
#include "world/terrain/AStarNode.h"
#include "world/terrain/AStarOpenList.h"

namespace Tovi::Scene {

class Grid;
class GridNode;

// The walking route between two grid positions: the straight line when it is free and stays in
// the start's area, else an 8-neighbour A* search over the cells of the start's area followed
// by line-of-sight smoothing into way points that end at the target.
//
// The search's rules give its routes their shape and are kept exactly: steps cost 10 (straight)
// and 14 (diagonal), a cell next to any blocked cell costs 10 more to enter, the estimate is the
// plain row plus column count to the end, a cell enters the open list once (first cost, never
// re-parented), the goal is recognised when it is taken out, ties among equal f follow the open
// list's placement rule, and at most COST_MAXVALUE entries are taken out per search.
//
// Main thread only; one search at a time.
class AStar {
public:
    static constexpr int32_t COST_MAXVALUE = 100000;
    // 8 rows of (row step, column step, cost), in the order the neighbours are visited.
    static constexpr int32_t NEARBY[24] = {-1, -1, 14, 0, -1, 10, 1,  -1, 14, 1,  0, 10,
                                           1,  1,  14, 0, 1,  10, -1, 1,  14, -1, 0, 10};

    explicit AStar(Grid* grid = nullptr,
                   AStarOpenList::Form openListForm = AStarOpenList::Form::Buckets);
    AStar(const AStar&) = delete;
    AStar& operator=(const AStar&) = delete;

    // Binds a grid; the close table is made anew, at the grid's size, by the next search.
    void InitGrid(Grid* grid);
    void Destroy();

    // The way points (grid coordinates) after the start up to and including the target, or
    // nullopt when there is no route. A target on a blocked cell is moved to the nearest
    // walkable cell the ring probe finds.
    std::optional<std::vector<kiln::engine::Vector2>> FindPath(float startX, float startY,
                                                               float endX, float endY);

    // Entries taken out by the last search, and whether it stopped at the limit.
    int32_t LastExpansions() const { return _lastExpansions; }
    bool LastHitLimit() const { return _lastHitLimit; }

private:
    // The cell chain (end side first) when the end is reached, else nullopt.
    std::optional<std::vector<GridNode*>> _SearchPath();
    void _AddNode(AStarNode* entry) { _openList.Add(entry); }
    // Not used by the search.
    bool _RemoveNode(AStarNode* entry) { return _openList.Remove(entry); }
    std::vector<GridNode*> _GetPath() const;
    std::vector<kiln::engine::Vector2> _OptimizationPath(const std::vector<GridNode*>& path) const;
    void _ResetCloseSet();
    AStarNode* _NewEntry(GridNode* cell);

    uint32_t _Mark(size_t cell) const {
        const uint32_t m = _closeSet[cell];
        return (m >> 2) == _closeStamp ? (m & 3u) : 0u;
    }
    void _SetMark(size_t cell, uint32_t state) { _closeSet[cell] = (_closeStamp << 2) | state; }

    AStarNode* _startNode = nullptr;
    AStarNode* _endNode = nullptr;
    AStarNode* _curNode = nullptr;
    Grid* _grid = nullptr;
    int32_t _gridHeight = 0;
    int32_t _gridWidth = 0;
    AStarOpenList _openList;
    bool _destroyed = false;

    // Close marks [col * rows + row]: 0 untouched, 1 expanded, 3 in the open list; a mark
    // counts only when it carries the current search's stamp, so a new search clears nothing.
    std::vector<uint32_t> _closeSet;
    uint32_t _closeStamp = 0;

    // Entries are made from blocks kept for the next search.
    std::vector<std::unique_ptr<AStarNode[]>> _blocks;
    size_t _used = 0;
    static constexpr size_t BLOCK = 4096;

    int32_t _lastExpansions = 0;
    bool _lastHitLimit = false;
};

}  // namespace Tovi::Scene
