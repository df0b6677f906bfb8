#pragma once

#include <nlohmann/json.hpp>

namespace kiln::engine {

class SceneObject;
class Transform;

/// Builds object trees from their JSON description and writes them back.
///
/// An OBJECT is
///     { "name": "...", "tag": "Untagged", "layer": 0, "active": true,
///       "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z],
///       "components": [ { "type": "<registered class>", "enabled": true,
///                         "fields": { "<field>": <value>, ... } } ],
///       "children": [ OBJECT, ... ] }
/// where every key but "name" may be left out; position, rotation and scale are local values.
/// Scene descriptions ("scenes/<Name>.json") are { "name": "<Name>", "objects": [OBJECT, ...] }.
class ObjectJson {
public:
    /// Builds the tree of `object` under `parent` (nullptr: a new root). Objects and components
    /// are made in file order; every component's fields are set before any component of the tree
    /// wakes, and they wake in file order once the whole tree exists. An unknown component type
    /// logs an error naming it and is skipped; a malformed value logs an error and is skipped.
    /// Returns nullptr (error logged) when `object` is not a JSON object with a text "name".
    static SceneObject* Build(const nlohmann::json& object, Transform* parent = nullptr);
    /// Builds several trees in one wake batch (a scene's "objects" list).
    static void BuildAll(const nlohmann::json& objects, Transform* parent = nullptr);
    /// The OBJECT description of `object` and its subtree: registered components only (with
    /// their registered fields), local transform values, every key written.
    static nlohmann::json Write(const SceneObject& object);
};

}  // namespace kiln::engine
