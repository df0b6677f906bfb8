#pragma once

#include <nlohmann/json.hpp>

#include "engine/bundle/BundleResult.h"

namespace kiln::engine {

// The JSON forms that templates and scenes are stored in.
//
// OBJECT:
//   { "name": "...", "tag": "Untagged", "layer": 0, "active": true,
//     "position": [x,y,z], "rotation": [x,y,z], "scale": [x,y,z],
//     "components": [ { "type": "<registered class name>", "enabled": true, "fields": {...} } ],
//     "children": [ OBJECT, ... ] }
// Scene description:
//   { "name": "<Name>", "objects": [ OBJECT, ... ] }
//
// Only "name" (of an object and of a scene) and "type" (of a component) are required; every
// other key gets its default shown above (position and rotation 0, scale 1, empty lists and
// fields). Keys not named here are kept as they are.
class ObjectSchema {
public:
    // Children nested deeper than this are refused, so damaged input cannot exhaust the stack.
    static constexpr int kMaxDepth = 128;

    // The object checked and completed with defaults; the error text names the offending key
    // by its JSON path ("children[1].components[0].type").
    static BundleResult<nlohmann::json> NormaliseObject(const nlohmann::json& object);

    // The scene description checked and completed with defaults, objects included.
    static BundleResult<nlohmann::json> NormaliseScene(const nlohmann::json& scene);
};

}  // namespace kiln::engine
