#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tovi::Scene {

// Writes the three map files the grid reads (terrain, area, obstacle; formats in Grid.h and
// MapObstacle.h) from a map drawn as text: one line per grid row (world Z), one character per
// column (world X); a short line is padded with '#'.
//   '.'       walkable, area `area` (0 when unset)
//   '1'..'9'  walkable with that area id
//   '#'       blocked (no node)
//   'a'..'z'  an obstacle cell over walkable ground (obstacle id from `obstacleIds`, else the
//             letter's place in the alphabet, a = 1)
//   'A'..'Z'  an obstacle cell where the ground has no node (the same obstacle as its small
//             letter)
// Lengths are in hundredths of a world unit.
struct TerrainMapWriter {
    std::vector<std::string> rows;
    int32_t sideHundredths = 50;
    int32_t offsetXHundredths = 0;  // world Z of row 0
    int32_t offsetYHundredths = 0;  // world X of column 0
    std::optional<int16_t> area;
    std::map<char, int32_t> obstacleIds;

    std::vector<uint8_t> TerrainBytes() const;
    // The per-node form when a digit appears, the 2-byte form when only `area` is set, absent
    // otherwise.
    std::optional<std::vector<uint8_t>> AreaBytes() const;
    // Each letter's cells in reading order, letters in the order they first appear; absent when
    // the map has no obstacle cell.
    std::optional<std::vector<uint8_t>> ObstacleBytes() const;

    // Whether a drawn cell holds a ground node ('.', a digit or a small letter).
    static bool HasGroundNode(char ch);
};

// Little-endian appenders of the map files' integers.
void PutInt32(std::vector<uint8_t>& out, int32_t v);
void PutInt16(std::vector<uint8_t>& out, int16_t v);
// A terrain file: its header (rows, columns, offsets and edge in hundredths), then the cell bits.
std::vector<uint8_t> TerrainFileBytes(int32_t rows, int32_t cols, int32_t offX, int32_t offY,
                                      int32_t side, const std::vector<uint8_t>& bits = {});

}  // namespace Tovi::Scene
