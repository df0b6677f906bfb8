#pragma once

#include <string>

namespace kiln::engine {

// A shader, known by its name ("Family/Name").
struct ShaderRecord {
    std::string name;
};

}  // namespace kiln::engine
