/*
 * Builds a map's cell grid from binary data and answers questions of position, walkability and
 * steering on it. InitTerrain makes a node for each set bit that falls on a cell; _data points to
 * it at col * rows + row, and flat tables hold its flag and area. World points become cells
 * through ToRow and ToCol, and the line and steering methods step along a direction, testing the
 * cells they meet. _gridWidth counts rows, along x, and _gridHeight counts columns, along y;
 * methods taking a Vector3 use its z as grid x and its x as grid y.
 */
#include "world/terrain/Grid.h"

#include <cmath>
#include <cstring>

#include "core/Logger.h"
#include "world/terrain/MapTerrain.h"
#include "world/terrain/TerrainMath.h"

namespace Tovi::Scene {

namespace {

using TerrainMath::ReadInt16;
using TerrainMath::ReadInt32;

// The cell index of a world coordinate along one axis, converted one float operation at a time.
int32_t CellIndex(float v, float offset, float side, float unit) {
    // Adding half a side before the division centres cell i on offset + i * side. With offset 0,
    // side 0.5 and unit 0.25, v = 0.6 gives 0.85 / 0.5 = 1.7, so cell 1. The scaling by 1000 and
    // 0.001 adds its own float rounding, so dropping it could move points that lie on a cell edge.
    float q = v - offset;
    q = q + unit;
    q = q / side;
    q = q * 1000.0f;
    q = q * 0.001f;
    return TerrainMath::SaturateToInt32(std::floor(q));
}

// The world coordinate of a cell index along one axis.
float CellCoordinate(int32_t index, float offset, float side, float unit) {
    // This is the low edge of the range CellIndex maps to the cell, not its middle: index 3 with
    // side 0.5, unit 0.25 and offset 10 gives 11.25.
    float v = side * static_cast<float>(index);
    v = v - unit;
    return v + offset;
}

// float(value) / 100, the way the files store world lengths.
float Hundredths(int32_t v) {
    return static_cast<float>(v) / 100.0f;
}

// The cosine and sine of a float angle, each computed in double and rounded to float.
float Cos(float a) {
    return static_cast<float>(std::cos(static_cast<double>(a)));
}
float Sin(float a) {
    return static_cast<float>(std::sin(static_cast<double>(a)));
}

}  // namespace

Grid::Grid(std::span<const uint8_t> data, std::optional<std::span<const uint8_t>> areaData) {
    InitTerrain(data, areaData);
}

// Everything is read into locals and the members are replaced only at the end, so data that is
// refused with an exception leaves the grid as it was. On success the former nodes are destroyed,
// and pointers to them held elsewhere go stale.
void Grid::InitTerrain(std::span<const uint8_t> data,
                       std::optional<std::span<const uint8_t>> areaData) {
    if (data.size() < 20)
        throw TerrainFileError("terrain data too short: " + std::to_string(data.size()) +
                               " bytes, the header alone takes 20");
    const int32_t width = ReadInt32(data, 0);
    const int32_t height = ReadInt32(data, 4);
    const int32_t offX = ReadInt32(data, 8);
    const int32_t offY = ReadInt32(data, 12);
    const int32_t side = ReadInt32(data, 16);
    if (width <= 0 || height <= 0)
        throw TerrainFileError("terrain header malformed: " + std::to_string(width) + " rows and " +
                               std::to_string(height) + " columns, both must be positive");
    // The product is formed in 64 bits so that two large int32 sizes cannot overflow before the
    // limit is checked, and the check comes before the tables are allocated.
    const int64_t cells = int64_t{width} * height;
    if (cells > MAX_CELLS)
        throw TerrainFileError("terrain header malformed: " + std::to_string(width) + " x " +
                               std::to_string(height) + " cells, at most " +
                               std::to_string(MAX_CELLS) + " are accepted");
    if (side <= 0)
        throw TerrainFileError("terrain header malformed: cell edge " + std::to_string(side) +
                               " hundredths, it must be positive");

    const float sideLength = Hundredths(side);
    const float offsetX = Hundredths(offX);
    const float offsetY = Hundredths(offY);

    // A deque, because growing it at the end leaves existing nodes in place; the table keeps raw
    // pointers to them.
    std::deque<GridNode> nodes;
    std::vector<GridNode*> table(static_cast<size_t>(cells), nullptr);
    std::vector<uint8_t> able(static_cast<size_t>(cells), 0);
    std::vector<int32_t> areas(static_cast<size_t>(cells), 0);
    const std::span<const uint8_t> bits = data.subspan(20);
    // Bit k of the stream is cell k; bits from the cell count on are ignored.
    const size_t usedBytes = std::min(bits.size(), static_cast<size_t>((cells + 7) / 8));
    // A bit stream shorter than the cell count is accepted, and the cells it does not reach get no
    // node.
    for (size_t i = 0; i < usedBytes; ++i) {
        const uint8_t b = bits[i];
        if (b == 0) continue;
        for (int j = 0; j < 8; ++j) {
            if (!(b & (1u << j))) continue;
            // With 10 rows, bit 5 of byte 1 is k = 13, which is column 1, row 3.
            const int64_t k = int64_t{8} * static_cast<int64_t>(i) + j;
            const int64_t col = k / width;
            // Reached by the spare bits of the last byte: a 3 by 3 grid uses two bytes, and bit 9
            // would be column 3.
            if (col >= height) break;
            const int64_t row = k % width;
            float px = sideLength * static_cast<float>(row);
            px = offsetX + px;
            float py = sideLength * static_cast<float>(col);
            py = offsetY + py;
            nodes.emplace_back(static_cast<int32_t>(row), static_cast<int32_t>(col), px, py, true);
            table[static_cast<size_t>(k)] = &nodes.back();
            // The flat tables already have their full size, so these addresses hold, and moving
            // the vectors into the members later keeps them valid.
            nodes.back().BindStorage(&able[static_cast<size_t>(k)], &areas[static_cast<size_t>(k)]);
        }
    }

    // Exactly two bytes holding a value of 1 or more give that area to every walkable node. In
    // other cases the data is one int16 per walkable node, and bytes left over at the end are
    // ignored.
    if (areaData) {
        const std::span<const uint8_t> area = *areaData;
        int16_t v = 0;
        if (area.size() <= 2) {
            if (area.size() < 2)
                throw TerrainFileError("area data runs out: " + std::to_string(area.size()) +
                                       " bytes, at least 2 are needed");
            v = ReadInt16(area, 0);
        }
        size_t at = 0;
        int64_t index = 0;
        // Rows are the outer loop here, unlike in the bit stream. On a fully walkable 2 by 2 grid
        // the areas come for (row, col) 0,0 then 0,1 then 1,0 then 1,1, while the bits run 0,0
        // then 1,0 then 0,1 then 1,1.
        for (int64_t row = 0; row < width; ++row) {
            for (int64_t col = 0; col < height; ++col) {
                GridNode* node = table[static_cast<size_t>(col * width + row)];
                if (node == nullptr || !node->walkable()) continue;
                if (v >= 1) {
                    node->set_areaid(v);
                } else {
                    if (at + 2 > area.size())
                        throw TerrainFileError(
                            "area data runs out at walkable node " + std::to_string(index + 1) +
                            " (row " + std::to_string(row) + ", col " + std::to_string(col) +
                            "): the file holds " + std::to_string(area.size()) +
                            " bytes, one int16 per walkable node is needed");
                    node->set_areaid(ReadInt16(area, at));
                    at += 2;
                }
                ++index;
            }
        }
    }

    _nodes = std::move(nodes);
    _data = std::move(table);
    _able = std::move(able);
    _area = std::move(areas);
    _gridWidth = width;
    _gridHeight = height;
    _offsetX = offsetX;
    _offsetY = offsetY;
    SIDE_LENGTH = sideLength;
    SEARCH_UNIT = SIDE_LENGTH * 0.5f;
}

// hasAmend is set whenever the point's own cell is unusable, even if no substitute is found and
// the result is null, so callers must check the pointer as well.
GridNode* Grid::getAbleNodeBy(float x, float y, bool& hasAmend) const {
    GridNode* node = getNode(x, y);
    if (node != nullptr && node->walkable()) {
        hasAmend = false;
        return node;
    }
    hasAmend = true;
    return AmendNode(ToRow(x), ToCol(y));
}

// Each ring probes just its four straight and four diagonal cells, so a walkable cell one row and
// two columns away is never tried. Within a ring the order of the probes decides. The radius stays
// below rows plus columns, so a point far off the grid can end with null.
GridNode* Grid::AmendNode(int64_t row, int64_t col) const {
    const int64_t n = int64_t{_gridWidth} + _gridHeight;
    if (n < 2) return nullptr;
    for (int64_t k = 1; k < n; ++k) {
        const int64_t probes[8][2] = {{row, col - k},     {row, col + k},     {row - k, col},
                                      {row + k, col},     {row - k, col - k}, {row - k, col + k},
                                      {row + k, col - k}, {row + k, col + k}};
        for (const auto& p : probes)
            if (GridNode* node = getAbleNode(p[0], p[1])) return node;
    }
    return nullptr;
}

GridNode* Grid::CreateNode(int32_t row, int32_t col) {
    // Destroy empties _data but leaves the sizes as they are, so the empty check is what stops an
    // insertion after it.
    if (row < 0 || col < 0 || row >= _gridWidth || col >= _gridHeight || _data.empty())
        throw TerrainFileError("obstacle cell (row " + std::to_string(row) + ", col " +
                               std::to_string(col) + ") lies outside the grid of " +
                               std::to_string(_gridWidth) + " rows and " +
                               std::to_string(_gridHeight) + " columns");
    // The reference stays good while the node is added, since only _nodes grows and _data does
    // not.
    GridNode*& slot = _data[static_cast<size_t>(int64_t{col} * _gridWidth + row)];
    if (slot != nullptr) return slot;  // the cell has a node already
    _nodes.emplace_back(row, col, ToX(row), ToY(col), true);
    slot = &_nodes.back();
    const size_t cell = static_cast<size_t>(int64_t{col} * _gridWidth + row);
    slot->BindStorage(&_able[cell], &_area[cell]);
    return slot;
}

int32_t Grid::ToRow(float x) const {
    return CellIndex(x, _offsetX, SIDE_LENGTH, SEARCH_UNIT);
}

int32_t Grid::ToCol(float y) const {
    return CellIndex(y, _offsetY, SIDE_LENGTH, SEARCH_UNIT);
}

float Grid::ToX(int32_t row) const {
    return CellCoordinate(row, _offsetX, SIDE_LENGTH, SEARCH_UNIT);
}

float Grid::ToY(int32_t col) const {
    return CellCoordinate(col, _offsetY, SIDE_LENGTH, SEARCH_UNIT);
}

bool Grid::IsWalkable(float x, float y) const {
    return _IsWalkable(ToRow(x), ToCol(y));
}

// Tells whether a walkable cell has room around it. Two free cells on opposite sides are enough.
// Otherwise one corner whose three cells are all blocked rules it out, so a cell in the inner
// angle of two walls fails even when its other sides are open.
bool Grid::CanWalkRound(int64_t row, int64_t col) const {
    auto W = [this](int64_t r, int64_t c) { return _IsWalkable(r, c); };
    if (!W(row, col)) return false;
    if (W(row - 1, col) && W(row + 1, col)) return true;
    if (W(row, col + 1) && W(row, col - 1)) return true;
    if (!W(row - 1, col - 1) && !W(row - 1, col) && !W(row, col - 1)) return false;
    if (!W(row - 1, col + 1) && !W(row - 1, col) && !W(row, col + 1)) return false;
    if (!W(row + 1, col + 1) && !W(row + 1, col) && !W(row, col + 1)) return false;
    return W(row + 1, col - 1) || W(row + 1, col) || W(row, col - 1);
}

// Returns true when the line is blocked. Samples lie half a cell apart and begin one step after
// the start, so the start's own cell is not tested. An areaId of -1 turns the area test off.
bool Grid::isBalkPath(float sx, float sy, float tx, float ty, int32_t areaId) const {
    const float dx = sx - tx;
    const float dy = sy - ty;
    float sum = dx * dx;
    const float dy2 = dy * dy;
    sum = sum + dy2;
    float n = std::sqrt(sum);
    n = n / SEARCH_UNIT;
    // Start and target at the same point count as free; this also keeps the divisions below from
    // dividing by zero.
    if (n <= 0.0f) return false;
    const float stepX = (tx - sx) / n;
    const float stepY = (ty - sy) / n;
    float px = sx;
    float py = sy;
    do {
        px = px + stepX;
        py = py + stepY;
        const GridNode* node = getNode(px, py);
        if (node == nullptr || !node->walkable() || (areaId != -1 && node->areaid() != areaId))
            return true;
        n = n - 1.0f;
        if (balkRound(node->row(), node->col(), 1)) return true;
    } while (n > 0.0f);
    return false;
}

// A point on an unusable cell reports the area of the substitute node, and 0 stands for no node
// found.
int32_t Grid::GetPointAreaId(float x, float y) const {
    bool hasAmend = false;
    const GridNode* node = getAbleNodeBy(x, y, hasAmend);
    return node != nullptr ? node->areaid() : 0;
}

void Grid::Destroy() {
    // The nodes themselves live until the grid goes, since tables of this grid may hold them.
    // Their flags and areas move back into the nodes before the flat tables go.
    for (GridNode& node : _nodes) node.BindStorage(nullptr, nullptr);
    _data.clear();
    _data.shrink_to_fit();
    _able.clear();
    _able.shrink_to_fit();
    _area.clear();
    _area.shrink_to_fit();
}

// Gives a distance from the point beyond which no direction can still meet the grid: the way to
// the farthest corner plus two cells. For a 10 by 10 grid with offset 0 and side 1, the point (5,
// 5) has 5.5 on both axes, so about 7.78 + 2 = 9.78.
float Grid::ReachLimit(float x, float y) const {
    const double lowX = double{_offsetX} - SEARCH_UNIT;
    const double highX = double{_offsetX} + double{SIDE_LENGTH} * _gridWidth;
    const double lowY = double{_offsetY} - SEARCH_UNIT;
    const double highY = double{_offsetY} + double{SIDE_LENGTH} * _gridHeight;
    const double dx = std::max(std::fabs(x - lowX), std::fabs(x - highX));
    const double dy = std::max(std::fabs(y - lowY), std::fabs(y - highY));
    return static_cast<float>(std::sqrt(dx * dx + dy * dy) + 2.0 * SIDE_LENGTH);
}

// --- steering ---

kiln::engine::Vector3 Grid::GetOffsetEnable(const kiln::engine::Vector3& pt, float angle,
                                            float speed) const {
    // Tries directions ever further from the wanted one, the smaller angle first: for 90 that is
    // 85, 95, 80, 100 and so on to 30 and 150. The first whose cell two sides ahead is usable
    // wins; if none is, the point comes back unchanged.
    for (int off = 5; off <= 60; off += 5) {
        for (const float a : {angle - static_cast<float>(off), angle + static_cast<float>(off)}) {
            const float theta = a * 0.017453292f;
            const float c = Cos(theta);
            const float s = Sin(theta);
            const float reach = 2.0f * SIDE_LENGTH;
            const GridNode* node = getNode(pt.z + reach * c, pt.x + reach * s);
            if (node == nullptr || !node->walkable() || balkRound(node->row(), node->col(), 1))
                continue;
            // Only the height comes from the probed cell; x and z are a step of length speed from
            // the given point.
            const kiln::engine::Vector3 ground =
                MapTerrain::SampleTerrainPosition({node->y(), pt.y, node->x()});
            return {pt.x + s * speed, ground.y, pt.z + c * speed};
        }
    }
    return pt;
}

// Folds by one turn only: 190 becomes -170, but 600 becomes 240 and is still out of range.
int32_t Grid::_StandardAngle(int32_t angle) {
    if (angle > 180) return angle - 360;
    if (angle < -180) return angle + 360;
    return angle;
}

// Degrees measured from the direction of rising rows towards rising columns, so the next row is 0
// and the next column is 90. CellIndex-style positions are not needed, only differences.
int32_t Grid::GetNodeAngel(int64_t row, int64_t col, int64_t tRow, int64_t tCol) {
    float a = static_cast<float>(std::atan2(static_cast<double>(static_cast<float>(tCol - col)),
                                            static_cast<double>(static_cast<float>(tRow - row))));
    a = a * 180.0f;
    a = a / 3.1415927f;
    return TerrainMath::SaturateToInt32(a);
}

void Grid::GetNodePosByAngelEx(int64_t row, int64_t col, int32_t angle, int64_t& tRow,
                               int64_t& tCol) const {
    // Picks one of the four straight neighbours, never a diagonal one: 100 leads to the next
    // column, and 190 folds to -170 and leads to the previous row. An angle still above 180 is
    // logged and leaves the target on the start cell.
    const int32_t n = _StandardAngle(angle);
    tRow = row;
    tCol = col;
    if (n < -135) {
        tRow = row - 1;
    } else if (n < -45) {
        tCol = col - 1;
    } else if (n < 45) {
        tRow = row + 1;
    } else if (n < 153) {
        tCol = col + 1;
    } else if (n <= 180) {
        tRow = row - 1;
    } else {
        Logger::LogError(" angle 角度错误:" + std::to_string(n));
    }
}

// Aims at a cell beside the target, trying the lower index first. From (5, 5) to (5, 6) with (4,
// 6) open, the result is 135. With neither side open it is the direct angle, which GetCanMoveAngel
// recognises as no gain.
int32_t Grid::_GetLeanAngel(int64_t row, int64_t col, int64_t tRow, int64_t tCol) const {
    int64_t r = tRow;
    int64_t c = tCol;
    if (tRow == row) {
        if (CanWalkRound(tRow - 1, tCol))
            r = tRow - 1;
        else if (CanWalkRound(tRow + 1, tCol))
            r = tRow + 1;
    } else if (tCol == col) {
        if (CanWalkRound(tRow, tCol - 1))
            c = tCol - 1;
        else if (CanWalkRound(tRow, tCol + 1))
            c = tCol + 1;
    }
    return GetNodeAngel(row, col, r, c);
}

int32_t Grid::GetCanMoveAngel(float x, float y, int32_t angle, float /*speed*/) const {
    const int64_t row = ToRow(x);
    const int64_t col = ToCol(y);
    int64_t tr = 0;
    int64_t tc = 0;
    GetNodePosByAngelEx(row, col, angle, tr, tc);
    // The target equals the start when no neighbour was chosen for the angle, so there is no
    // direction to test.
    if (tr == row && tc == col) return angle;
    const int32_t a = GetNodeAngel(row, col, tr, tc);
    if (CanWalkRound(tr, tc)) return a;
    // The cell ahead is walkable but cramped, so slanting past it is tried, provided this turns
    // less than 90 degrees from the wanted angle.
    if (getAbleNode(tr, tc) != nullptr) {
        const int32_t lean = _GetLeanAngel(row, col, tr, tc);
        const int64_t n = _StandardAngle(angle);
        if (lean != a && std::llabs(n - lean) < 90) return lean;
    }
    const int64_t diff = int64_t{angle} - a;
    if (std::llabs(diff) <= 9) return angle;
    // Slides along the obstacle by turning a quarter from the blocked axis towards the wanted
    // side. For angle 30 with a = 0 the difference is 30, so 90 is tried; if that cell fails too,
    // the caller gets its own angle back.
    const int32_t b = diff >= 1 ? a + 90 : a - 90;
    int64_t br = 0;
    int64_t bc = 0;
    GetNodePosByAngelEx(row, col, b, br, bc);
    return CanWalkRound(br, bc) ? b : angle;
}

// Walks until the first unusable cell and returns the position of the last good node, not the
// sampled point. If the first sample already fails, the start's x and z come back. The result's y
// is 0, so a height has to come from elsewhere.
kiln::engine::Vector3 Grid::GetWalkPoint(const kiln::engine::Vector3& spt, float angle,
                                         float dis) const {
    float theta = angle / 180.0f;
    theta = theta * 3.1415927f;
    const float c = Cos(theta);
    const float s = Sin(theta);
    kiln::engine::Vector3 result{spt.x, 0.0f, spt.z};
    for (int64_t k = 1;; ++k) {
        const float step = static_cast<float>(k) * SEARCH_UNIT;
        float d = step;
        bool last = false;
        // The final sample is cut to dis itself: with a step of 0.25 and dis 0.6 the samples lie
        // at 0.25, 0.5 and 0.6.
        if (step > dis) {
            d = dis;
            last = true;
        }
        const GridNode* node = getNode(spt.z + c * d, spt.x + s * d);
        if (node == nullptr || !node->walkable()) break;
        result = {node->y(), 0.0f, node->x()};
        if (last) break;
    }
    return result;
}

// Unlike GetWalkPoint, a blocked sample does not end the walk, so the result is the farthest
// usable cell sampled, possibly beyond an obstacle. With samples open, blocked, open, the third
// one wins.
kiln::engine::Vector3 Grid::GetJumpFreePoint(const kiln::engine::Vector3& spt, float angle,
                                             float dis) const {
    float theta = angle / 180.0f;
    theta = theta * 3.1415927f;
    const float c = Cos(theta);
    const float sn = Sin(theta);
    kiln::engine::Vector3 result{spt.x, 0.0f, spt.z};
    // Past the reach limit every sample is off the grid, so the walk can stop there.
    const float reach = ReachLimit(spt.z, spt.x);
    float s = 0.0f;
    float d = 0.0f;
    do {
        s = s + SEARCH_UNIT;
        d = dis < s ? dis : s;
        const GridNode* node = getNode(spt.z + c * d, spt.x + sn * d);
        if (node != nullptr && node->walkable()) result = {node->y(), 0.0f, node->x()};
    } while (s <= dis && d <= reach);
    return result;
}

}  // namespace Tovi::Scene

namespace Tovi::Scene {

bool Grid::CheckInTerrain(float x, float y) {
    // The ray's start is kept in the member opt, so each call overwrites it; only whether the ray
    // hits is reported, and the hit point is dropped.
    opt = {x, 100.0f, y};
    kiln::engine::Vector3 hit;
    return MapTerrain::CastHeightRay(opt, hit);
}

}  // namespace Tovi::Scene
