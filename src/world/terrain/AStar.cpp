/*
 * Finds walking paths on a Grid. FindPath maps both positions to cells, answers with the end point
 * alone if the straight line is free, and otherwise chains _SearchPath, _GetPath and
 * _OptimizationPath, where the cell chain runs from the end back to the start and the final points
 * run forward. Entries come from blocks that each search reuses from the beginning, so no entry
 * pointer may be kept between searches. A grid must be bound before FindPath is called.
 */
#include "world/terrain/AStar.h"

#include <cmath>
#include <stdexcept>

#include "world/terrain/Grid.h"

namespace Tovi::Scene {

AStar::AStar(Grid* grid, AStarOpenList::Form openListForm) : _openList(openListForm) {
    if (grid != nullptr) InitGrid(grid);
}

void AStar::InitGrid(Grid* grid) {
    _grid = grid;
    _gridHeight = grid != nullptr ? grid->gridHeight() : 0;
    _gridWidth = grid != nullptr ? grid->gridWidth() : 0;
    // Dropping the table makes the next search allocate one in the size of the new grid.
    _closeSet.clear();
    _closeSet.shrink_to_fit();
    _closeStamp = 0;
}

void AStar::Destroy() {
    _closeSet.clear();
    _closeSet.shrink_to_fit();
    _openList.Clear();
    _blocks.clear();
    _used = 0;
    // InitGrid leaves this flag set, so FindPath keeps throwing even after another grid is bound.
    _destroyed = true;
}

// Hands out entries from fixed-size blocks. Growing _blocks moves only the owning pointers, so the
// raw pointers in parent links and the open list stay valid.
AStarNode* AStar::_NewEntry(GridNode* cell) {
    const size_t block = _used / BLOCK;
    if (block == _blocks.size()) _blocks.push_back(std::make_unique<AStarNode[]>(BLOCK));
    AStarNode* entry = &_blocks[block][_used % BLOCK];
    ++_used;
    *entry = AStarNode(cell);
    return entry;
}

void AStar::_ResetCloseSet() {
    const size_t cells = static_cast<size_t>(_gridHeight) * static_cast<size_t>(_gridWidth);
    if (_closeSet.size() != cells) {
        _closeSet.assign(cells, 0);
        _closeStamp = 1;
        return;
    }
    // A new stamp leaves every old mark meaning "untouched"; the table is zeroed only when
    // the stamps wrap.
    if (++_closeStamp >= (1u << 30)) {
        std::fill(_closeSet.begin(), _closeSet.end(), 0u);
        _closeStamp = 1;
    }
}

std::optional<std::vector<kiln::engine::Vector2>> AStar::FindPath(float startX, float startY,
                                                                  float endX, float endY) {
    if (_grid == nullptr || _destroyed)
        throw std::logic_error("AStar.FindPath: no grid is bound to the search");
    _lastExpansions = 0;
    _lastHitLimit = false;
    _used = 0;
    bool hasAmend = false;
    GridNode* start = _grid->getAbleNodeBy(startX, startY, hasAmend);
    GridNode* end = _grid->getAbleNodeBy(endX, endY, hasAmend);
    _startNode = _NewEntry(start);
    _endNode = _NewEntry(end);
    std::optional<std::vector<kiln::engine::Vector2>> result;
    // No cell, an unwalkable cell, or both positions in the same cell gives nullopt.
    if (start != nullptr && end != nullptr && start->walkable() && end->walkable() &&
        start != end) {
        if (hasAmend) {
            endX = end->x();
            endY = end->y();
        }
        if (!_grid->isBalkPath(startX, startY, endX, endY, start->areaid())) {
            result.emplace().push_back({endX, endY});
        } else {
            if (auto chain = _SearchPath()) {
                std::vector<kiln::engine::Vector2> points = _OptimizationPath(*chain);
                // The first point is the start cell, where the walker already is; the end is
                // appended because the chain stops at the cell before it.
                points.erase(points.begin());
                points.push_back({endX, endY});
                result = std::move(points);
            }
            _openList.Clear();
        }
    }
    _startNode = nullptr;
    _endNode = nullptr;
    _curNode = nullptr;
    return result;
}

std::optional<std::vector<GridNode*>> AStar::_SearchPath() {
    _ResetCloseSet();
    _openList.Clear();
    _AddNode(_startNode);
    const int32_t area = _startNode->node->areaid();
    const GridNode* endCell = _endNode->node;
    const int64_t endRow = endCell->row();
    const int64_t endCol = endCell->col();
    // A cell index is col * width + row, so row runs along the width. With width 100, row 7 and
    // col 3 give 307, which the loop decodes as 307 % 100 = 7 and 307 / 100 = 3.
    _startNode->cell = static_cast<uint32_t>(int64_t{_startNode->node->col()} * _gridWidth +
                                             _startNode->node->row());
    const int64_t width = _gridWidth;
    for (int32_t i = 0; i < COST_MAXVALUE && !_openList.Empty(); ++i) {
        _curNode = _openList.TakeFirst();
        ++_lastExpansions;
        const size_t curCell = _curNode->cell;
        const int64_t row = static_cast<int64_t>(curCell) % width;
        const int64_t col = static_cast<int64_t>(curCell) / width;
        _SetMark(curCell, 1);
        // Tested when a cell is taken, not when it is added. The taken entry is a different object
        // from _endNode, so its parent is copied over for _GetPath.
        if (_curNode->node == endCell) {
            _endNode->parent = _curNode->parent;
            return _GetPath();
        }
        for (int k = 0; k < 8; ++k) {
            // NEARBY holds triples of row step, col step and step cost.
            const int64_t nr = row + NEARBY[3 * k];
            const int64_t nc = col + NEARBY[3 * k + 1];
            if (nr < 0 || nc < 0 || nr >= _gridWidth || nc >= _gridHeight) continue;
            const size_t cell = static_cast<size_t>(nc * width + nr);
            // Marks, flags and areas come from flat tables; the node is not visited.
            if (_Mark(cell) != 0 || !_grid->IsWalkableCell(cell) || _grid->AreaOfCell(cell) != area)
                continue;
            AStarNode* entry = _NewEntry(_grid->NodeOfCell(cell));
            entry->cell = static_cast<uint32_t>(cell);
            // The penalty becomes part of g and is passed on to later cells. With a parent g of 4,
            // a step cost of 1 and the penalty, g is 15; with 3 rows and 2 cols left to the end, f
            // is 20.
            const float penalty = _grid->balkRound(nr, nc, 1) ? 10.0f : 0.0f;
            const float reached = _curNode->g + static_cast<float>(NEARBY[3 * k + 2]);
            entry->g = penalty + reached;
            float f = entry->g + static_cast<float>(std::llabs(nr - endRow));
            f = f + static_cast<float>(std::llabs(nc - endCol));
            entry->f = f;
            entry->parent = _curNode;
            _AddNode(entry);
            _SetMark(cell, 3);
        }
    }
    // Entries left over mean the expansion limit stopped the search; an empty list means the end
    // cannot be reached.
    _lastHitLimit = !_openList.Empty();
    return std::nullopt;
}

// Follows parents from the cell before the end, keeping one cell per straight run, and puts the
// start last. For (5,0), (4,0), (3,0), (3,1) it keeps (5,0), skips (4,0) and goes on from (3,0),
// where the direction changes.
std::vector<GridNode*> AStar::_GetPath() const {
    std::vector<GridNode*> path;
    const AStarNode* cur = _endNode->parent;
    while (cur != nullptr && cur != _startNode) {
        path.push_back(cur->node);
        const AStarNode* next = cur->parent;
        if (next == _startNode || next == nullptr) break;
        const int32_t dr = next->node->row() - cur->node->row();
        const int32_t dc = next->node->col() - cur->node->col();
        const AStarNode* last = next;
        while (last->parent != nullptr && last->parent->node->row() - last->node->row() == dr &&
               last->parent->node->col() - last->node->col() == dc)
            last = last->parent;
        cur = last;
    }
    path.push_back(_startNode->node);
    return path;
}

// Walks from the start, at the back, towards the front and keeps a corner only where the view from
// the anchor is blocked. With five cells and path[1] the first one hidden from path[4], path[2]
// becomes the new anchor.
std::vector<kiln::engine::Vector2> AStar::_OptimizationPath(
    const std::vector<GridNode*>& path) const {
    std::vector<kiln::engine::Vector2> result;
    const size_t n = path.size();
    result.push_back(path.back()->point());
    if (n < 3) return result;
    const GridNode* anchor = path.back();
    for (size_t i = n - 2; i-- > 0;) {
        if (_grid->isBalkPath(*anchor, *path[i])) {
            anchor = path[i + 1];
            result.push_back(anchor->point());
        }
    }
    result.push_back(path.front()->point());
    return result;
}

}  // namespace Tovi::Scene
