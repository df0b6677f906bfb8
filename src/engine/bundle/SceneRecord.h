#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace kiln::engine {

// A scene of a scene bundle: { "name": ..., "objects": [ OBJECT, ... ] }, complete with defaults.
struct SceneRecord {
    std::string name;
    nlohmann::json description;
};

}  // namespace kiln::engine
