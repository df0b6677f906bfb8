#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "world/terrain/GridNode.h"

namespace Tovi::Scene {

// A terrain, area or obstacle file that cannot be read.
class TerrainFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The walkability grid of one map: a rectangle of square cells over the ground plane, each
// empty (blocked) or holding a node that is walkable or not and carries an area id.
//
// Grid coordinates: x is world Z (rows), y is world X (columns). `gridWidth` counts rows and
// `gridHeight` counts columns. Coordinates are converted in float, one operation at a time,
// so that results match the map tools bit for bit; a coordinate that is NaN, infinite or far
// outside the grid gives an out-of-grid index, never undefined behaviour.
//
// Terrain file (little-endian int32s): rows, columns, offsetX × 100, offsetY × 100, cell edge
// × 100, then one bit per cell from offset 20, rows fastest (cell k: column k / rows, row
// k mod rows), a set bit a walkable node. Area file: 2 bytes with a value ≥ 1 give every
// walkable node that area; otherwise one int16 per walkable node, row by row, columns fastest.
//
// Main thread only.
class Grid {
public:
    // The most cells a grid may have (2048 x 2048): a header asking for more is refused instead
    // of making tables of hundreds of megabytes or more.
    static constexpr int64_t MAX_CELLS = int64_t{1} << 22;

    // Builds the grid from the terrain bytes and the optional area bytes; throws
    // TerrainFileError for a file the build refuses (see InitTerrain).
    Grid(std::span<const uint8_t> data, std::optional<std::span<const uint8_t>> areaData);
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    float SIDE_LENGTH = 0.0f;
    float SEARCH_UNIT = 0.0f;
    int32_t angleEnable = 60;
    float conss = 0.017453292f;
    kiln::engine::Vector3 opt{0.0f, 100.0f, 0.0f};
    kiln::engine::Vector3 st{0.0f, -1.0f, 0.0f};

    float OffsetX() const { return _offsetX; }
    float OffsetY() const { return _offsetY; }
    int32_t gridWidth() const { return _gridWidth; }
    int32_t gridHeight() const { return _gridHeight; }

    // The build. Refuses (TerrainFileError) a terrain file under 20 bytes, a row or column
    // count of 0 or less, more than MAX_CELLS cells, a cell edge of 0 or less, and area data
    // that runs out before every walkable node has a value. Bits beyond the last cell are
    // ignored; cells the bits do not reach stay empty.
    void InitTerrain(std::span<const uint8_t> data,
                     std::optional<std::span<const uint8_t>> areaData);

    // Lookups are inline: the path search makes several per expanded cell.
    GridNode* getNodeBy(int64_t row, int64_t col) const {
        if (row < 0 || col < 0 || row >= _gridWidth || col >= _gridHeight || _data.empty())
            return nullptr;
        return _data[static_cast<size_t>(col * _gridWidth + row)];
    }
    GridNode* getNode(float x, float y) const { return getNodeBy(ToRow(x), ToCol(y)); }
    GridNode* getAbleNode(int64_t row, int64_t col) const {
        return _IsWalkable(row, col) ? _data[static_cast<size_t>(col * _gridWidth + row)] : nullptr;
    }
    // Whether the cell at a table index (col * rows + row) holds a walkable node.
    bool IsWalkableCell(size_t cell) const { return _able[cell] != 0; }
    // The area id of the node at a table index (the cell must hold a node).
    int32_t AreaOfCell(size_t cell) const { return _area[cell]; }
    GridNode* NodeOfCell(size_t cell) const { return _data[cell]; }
    // The walkable node at (x, y), or else the one the ring probe finds (hasAmend true).
    GridNode* getAbleNodeBy(float x, float y, bool& hasAmend) const;
    // Probes rings k = 1 .. rows + columns − 1, eight cells each, for a walkable node.
    GridNode* AmendNode(int64_t row, int64_t col) const;
    // A walkable node of area 0 for an obstacle cell without one, at the low corner of the
    // cell's catchment; throws TerrainFileError for a cell outside the grid.
    GridNode* CreateNode(int32_t row, int32_t col);

    int32_t ToRow(float x) const;
    int32_t ToCol(float y) const;
    float ToX(int32_t row) const;
    float ToY(int32_t col) const;

    bool IsWalkable(float x, float y) const;
    bool IsWalkable(const kiln::engine::Vector2& pt) const { return IsWalkable(pt.x, pt.y); }
    bool IsWalkable(const kiln::engine::Vector3& pt) const { return IsWalkable(pt.x, pt.z); }

    // True (blocked) when one of the eight cells at distance r lacks a walkable node.
    bool balkRound(int64_t row, int64_t col, int64_t r) const {
        return !_IsWalkable(row, col - r) || !_IsWalkable(row, col + r) ||
               !_IsWalkable(row - r, col) || !_IsWalkable(row + r, col) ||
               !_IsWalkable(row - r, col - r) || !_IsWalkable(row - r, col + r) ||
               !_IsWalkable(row + r, col - r) || !_IsWalkable(row + r, col + r);
    }
    bool CanWalkRound(int64_t row, int64_t col) const;
    // True when the straight line from s to t is blocked: a sample on a missing or blocked
    // node, on a node of another area (areaId −1: any area), or next to a blocked cell.
    bool isBalkPath(float sx, float sy, float tx, float ty, int32_t areaId) const;
    bool isBalkPath(const GridNode& sNode, const GridNode& tNode) const {
        return isBalkPath(sNode.x(), sNode.y(), tNode.x(), tNode.y(), -1);
    }
    int32_t GetPointAreaId(float x, float y) const;

    void Destroy();

    // --- steering (world positions in and out unless named otherwise) ---
    kiln::engine::Vector3 GetOffsetEnable(const kiln::engine::Vector3& pt, float angle,
                                          float speed) const;
    int32_t GetCanMoveAngel(float x, float y, int32_t angle, float speed) const;
    kiln::engine::Vector3 GetWalkPoint(const kiln::engine::Vector3& spt, float angle,
                                       float dis) const;
    kiln::engine::Vector3 GetJumpFreePoint(const kiln::engine::Vector3& spt, float angle,
                                           float dis) const;
    // Whether a ray from height 100 down 200 units at world (x, z) = (x, y) hits a collider of
    // the physics layer.
    bool CheckInTerrain(float x, float y);
    bool CheckInTerrain(const kiln::engine::Vector3& pt) { return CheckInTerrain(pt.x, pt.z); }

    // The step angle from one cell to another, truncated to whole degrees (0 = +row, 90 = +col).
    // Cell indices are 64-bit here so that the neighbours of an out-of-grid index stay defined.
    static int32_t GetNodeAngel(int64_t row, int64_t col, int64_t tRow, int64_t tCol);
    static int32_t _StandardAngle(int32_t angle);
    // The neighbour in the angle's sector, or (row, col) for an angle out of range (logged).
    void GetNodePosByAngelEx(int64_t row, int64_t col, int32_t angle, int64_t& tRow,
                             int64_t& tCol) const;
    int32_t _GetLeanAngel(int64_t row, int64_t col, int64_t tRow, int64_t tCol) const;

    // A distance beyond which every sample taken from the grid point (x, y), in any
    // direction, lies off the grid (bounds the walks that would otherwise not end).
    float ReachLimit(float x, float y) const;

private:
    bool _IsWalkable(int64_t row, int64_t col) const {
        if (row < 0 || col < 0 || row >= _gridWidth || col >= _gridHeight || _data.empty())
            return false;
        return _able[static_cast<size_t>(col * _gridWidth + row)] != 0;
    }

    std::deque<GridNode> _nodes;   // stable storage
    std::vector<GridNode*> _data;  // [col * rows + row]; null: a blocked cell
    std::vector<uint8_t> _able;    // [col * rows + row]: the walkable flags of the nodes
    std::vector<int32_t> _area;    // [col * rows + row]: the area ids of the nodes
    int32_t _gridWidth = 0;
    int32_t _gridHeight = 0;
    float _offsetX = 0.0f;
    float _offsetY = 0.0f;
};

}  // namespace Tovi::Scene
