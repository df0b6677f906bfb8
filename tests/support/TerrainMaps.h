#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "world/terrain/Grid.h"
#include "world/terrain/TerrainMapWriter.h"

namespace kiln::test {

// Map files drawn as text (the characters are those of Tovi::Scene::TerrainMapWriter):
// TerrainMap{{"..1", "#a."}} gives the terrain, area and obstacle bytes of that picture.
struct TerrainMap : Tovi::Scene::TerrainMapWriter {
    TerrainMap(std::vector<std::string> picture = {}) { rows = std::move(picture); }
};

// The grid read from a map's terrain and area files.
inline std::unique_ptr<Tovi::Scene::Grid> BuildGrid(const TerrainMap& map) {
    const auto terrain = map.TerrainBytes();
    const auto area = map.AreaBytes();
    std::optional<std::span<const uint8_t>> a;
    if (area) a = std::span<const uint8_t>(*area);
    return std::make_unique<Tovi::Scene::Grid>(std::span<const uint8_t>(terrain), a);
}

// Little-endian writers for hand-made files.
using Tovi::Scene::PutInt16;
using Tovi::Scene::PutInt32;
// A terrain file from its header values (rows, columns, offsets and edge in hundredths) and bits.
using Tovi::Scene::TerrainFileBytes;

}  // namespace kiln::test
