#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace kiln::engine {

// A material: its shader by name and its properties by name.
struct MaterialRecord {
    std::string name;
    std::string shader;
    std::map<std::string, float> floats;
    std::map<std::string, std::array<float, 4>> colors;   // r, g, b, a
    std::map<std::string, std::array<float, 4>> vectors;  // x, y, z, w
    std::map<std::string, std::string> textures;          // property -> texture asset name
    int renderQueue = -1;                                 // -1: the shader's own queue
    std::vector<std::string> keywords;
};

}  // namespace kiln::engine
