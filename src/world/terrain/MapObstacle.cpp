/*
 * Reads the obstacle records of a map and ties each obstacle to grid nodes, so that opening or
 * closing it later needs only its id. Init empties the table, then checks each record's sizes and
 * id before touching its cells. The map finds obstacles by id while a separate list keeps the file
 * order for the text; the two are filled and emptied together. The table holds plain pointers into
 * the grid, so the grid must outlive it.
 */
#include "world/terrain/MapObstacle.h"

#include "world/terrain/Grid.h"
#include "world/terrain/TerrainMath.h"

namespace Tovi::Scene {

using TerrainMath::ReadInt32;

MapObstacle& MapObstacle::Init(Grid& grid, std::span<const uint8_t> data) {
    Clear();
    size_t at = 0;
    while (at < data.size()) {
        if (data.size() - at < 8)
            throw TerrainFileError("obstacle record at byte " + std::to_string(at) +
                                   " runs past the end: its header needs 8 bytes, " +
                                   std::to_string(data.size() - at) + " are left");
        const int32_t id = ReadInt32(data, at);
        const int32_t n = ReadInt32(data, at + 4);
        // The subtraction cannot wrap because the header check left at least 8 bytes. With 24
        // bytes and a record at 0, 16 are left: n = 2 needs 16 and passes, n = 3 needs 24 and is
        // refused.
        if (n < 0 || static_cast<uint64_t>(n) * 8 > data.size() - at - 8)
            throw TerrainFileError("obstacle " + std::to_string(id) + " at byte " +
                                   std::to_string(at) + " runs past the end: " + std::to_string(n) +
                                   " cells need " + std::to_string(int64_t{n} * 8) + " bytes, " +
                                   std::to_string(data.size() - at - 8) + " are left");
        // Checked before the cell loop, so a repeated id makes no new nodes.
        if (_infos.count(id) != 0)
            throw TerrainFileError("obstacle id " + std::to_string(id) + " at byte " +
                                   std::to_string(at) + " appears twice in the obstacle file");
        at += 8;
        ObstacleInfo info;
        info.id = id;
        info.num = n;
        info.isOpen = true;
        info.obstacles.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i, at += 8) {
            const int32_t row = ReadInt32(data, at);
            const int32_t col = ReadInt32(data, at + 4);
            GridNode* node = grid.getNodeBy(row, col);
            if (node == nullptr) node = grid.CreateNode(row, col);  // throws outside the grid
            info.obstacles.push_back(node);
        }
        // Stored only once all its cells are resolved, so a record that throws midway never enters
        // the table.
        _infos.emplace(id, std::move(info));
        _order.push_back(id);
    }
    return *this;
}

void MapObstacle::ChangeObstacleState(int32_t id, bool open) {
    auto it = _infos.find(id);
    if (it == _infos.end()) return;
    if (open)
        it->second.Open();
    else
        it->second.Close();
}

void MapObstacle::Clear() {
    for (auto& [id, info] : _infos) info.Clear();
    _infos.clear();
    _order.clear();
}

std::string MapObstacle::ToString() const {
    std::string out;
    for (const int32_t id : _order) out += _infos.at(id).ToString() + ",";
    return out;
}

}  // namespace Tovi::Scene
