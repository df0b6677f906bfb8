#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "world/terrain/TerrainMapWriter.h"

namespace kiln::test {

// Map files drawn as text (the characters are those of Tovi::Scene::TerrainMapWriter):
// TerrainMap{{"..1", "#a."}} gives the terrain, area and obstacle bytes of that picture.
struct TerrainMap : Tovi::Scene::TerrainMapWriter {
    TerrainMap(std::vector<std::string> picture = {}) { rows = std::move(picture); }
};

// Little-endian writers for hand-made files.
using Tovi::Scene::PutInt16;
using Tovi::Scene::PutInt32;
// A terrain file from its header values (rows, columns, offsets and edge in hundredths) and bits.
using Tovi::Scene::TerrainFileBytes;

}  // namespace kiln::test
