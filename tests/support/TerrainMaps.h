#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kiln::test {

// Map files drawn as text, one line per grid row (world Z), one character per column (world X):
//   '.'  walkable, area `area` (0 when unset)
//   '1'..'9'  walkable with that area id
//   '#'  blocked (no node)
//   'a'..'z'  an obstacle cell over walkable terrain (obstacle id from `obstacleIds`, else the
//             letter's place in the alphabet, a = 1)
//   'A'..'Z'  an obstacle cell where the terrain has no node
// The area file is the per-node form when a digit appears, the 2-byte form when only `area` is
// set, and absent otherwise. The obstacle file lists each letter's cells in reading order.
struct TerrainMap {
    TerrainMap(std::vector<std::string> picture = {}) : rows(std::move(picture)) {}

    std::vector<std::string> rows;
    int32_t sideHundredths = 50;
    int32_t offsetXHundredths = 0;  // world Z of row 0
    int32_t offsetYHundredths = 0;  // world X of column 0
    std::optional<int16_t> area;
    std::map<char, int32_t> obstacleIds;

    std::vector<uint8_t> TerrainBytes() const;
    std::optional<std::vector<uint8_t>> AreaBytes() const;
    std::vector<uint8_t> ObstacleBytes() const;
};

// Little-endian writers for hand-made files.
void PutInt32(std::vector<uint8_t>& out, int32_t v);
void PutInt16(std::vector<uint8_t>& out, int16_t v);
// A terrain header (rows, columns, offsets and edge in hundredths) followed by the given bits.
std::vector<uint8_t> TerrainHeader(int32_t rows, int32_t cols, int32_t offX, int32_t offY,
                                   int32_t side, const std::vector<uint8_t>& bits = {});

}  // namespace kiln::test
