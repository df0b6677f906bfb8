#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace kiln::engine {

// A scene-object template: one OBJECT tree (see ObjectSchema), complete with defaults.
struct TemplateRecord {
    std::string name;
    nlohmann::json object;
};

}  // namespace kiln::engine
