#pragma once

#include <filesystem>
#include <string>

#include "world/terrain/TerrainMapWriter.h"

// A map's walkability drawn as text (or taken from a PNG mask), and the three map files written
// from it: the terrain file, the area file and the obstacle file.
//
// Description lines ('#' starts a comment line; blank lines are skipped):
//   name ID              the scene id; the files are ID, ID_areaid and ID_obstacle
//   side EDGE            cell edge in world units (default 0.5)
//   offset Z X           world Z of row 0 and world X of column 0 (default 0 0)
//   area N               the area of '.' cells; alone it gives the 2-byte area file
//   obstacle LETTER ID   the obstacle id of a letter (default: a = 1, b = 2, ...)
//   mask FILE.png        the grid from a PNG beside the description: a pixel is a cell (x the
//                        column, y the row), walkable when it is bright (grey >= 128) and opaque
//   map                  the grid follows, one line per row, until "end":
//                          '.' walkable   '1'-'9' walkable with that area   '#' blocked
//                          'a'-'z' obstacle cell over walkable ground
//                          'A'-'Z' obstacle cell where the ground has no node
// Lengths are stored in hundredths, rounded to the nearest. The files are written by the
// terrain map writer the description fills in.
class MapDescription : public Tovi::Scene::TerrainMapWriter {
public:
    // Reads a description; throws std::runtime_error naming the file and line on a fault.
    static MapDescription Load(const std::filesystem::path& file);

    std::string name;
};
