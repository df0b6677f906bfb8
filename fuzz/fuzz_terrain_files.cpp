// Fuzz target of the map file readers: the terrain file, the area file and the obstacle file.
//
// The input is split in three: the first two bytes give the terrain part's length L (little
// endian), the next byte the area part's length A (0xFF: no area file); then L bytes of
// terrain, A bytes of area, and the rest is the obstacle file. The obstacle file is loaded over
// the grid built from the terrain part, or over a fixed 8 x 8 grid when that part is refused.
// Refusals are TerrainFileError; anything else (a crash, a sanitizer report, another
// exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "world/terrain/Grid.h"
#include "world/terrain/MapObstacle.h"

namespace {

std::unique_ptr<Tovi::Scene::Grid> FixedGrid() {
    static const uint8_t bytes[] = {8,    0,    0,    0,    8,    0,    0,    0,   0, 0,
                                    0,    0,    0,    0,    0,    0,    50,   0,   0, 0,
                                    0xFF, 0x7E, 0xFF, 0x00, 0xFF, 0xFF, 0x81, 0xFF};
    return std::make_unique<Tovi::Scene::Grid>(std::span<const uint8_t>(bytes), std::nullopt);
}

void Probe(const Tovi::Scene::Grid& g) {
    bool amended = false;
    g.getAbleNodeBy(g.OffsetX(), g.OffsetY(), amended);
    g.AmendNode(g.gridWidth() / 2, g.gridHeight() / 2);
    g.isBalkPath(g.OffsetX(), g.OffsetY(), g.OffsetX() + 4 * g.SIDE_LENGTH,
                 g.OffsetY() + 3 * g.SIDE_LENGTH, -1);
    g.CanWalkRound(1, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const size_t terrainLen = std::min<size_t>(size - 3, data[0] | (data[1] << 8));
    const bool hasArea = data[2] != 0xFF;
    const size_t areaLen = hasArea ? std::min<size_t>(size - 3 - terrainLen, data[2]) : 0;
    const std::span<const uint8_t> all(data + 3, size - 3);
    const auto terrain = all.subspan(0, terrainLen);
    const auto area = all.subspan(terrainLen, areaLen);
    const auto obstacles = all.subspan(terrainLen + areaLen);

    std::unique_ptr<Tovi::Scene::Grid> grid;
    try {
        std::optional<std::span<const uint8_t>> a;
        if (hasArea) a = area;
        grid = std::make_unique<Tovi::Scene::Grid>(terrain, a);
    } catch (const Tovi::Scene::TerrainFileError&) {
        grid = FixedGrid();
    }
    Probe(*grid);
    Tovi::Scene::MapObstacle table;
    try {
        table.Init(*grid, obstacles);
        for (const auto& [id, info] : table.infos()) {
            table.ChangeObstacleState(id, false);
            table.ChangeObstacleState(id, true);
        }
        (void)table.ToString();
    } catch (const Tovi::Scene::TerrainFileError&) {
    }
    Probe(*grid);
    return 0;
}
