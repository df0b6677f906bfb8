#pragma once

namespace kiln::engine {

class Object;
class ObjectTemplate;
class SceneObject;
class Transform;

/// Makes copies of templates, scene objects and assets.
///
/// A scene object (or template) is copied deeply through the component registry: its tree is
/// written to its OBJECT description and built again (`ObjectJson`), so every registered
/// component comes back with its registered fields; components of unregistered classes are not
/// copied. The copy's root is named after the original + "(Clone)"; its children keep their
/// names. It goes under `parent` with the original's local position, rotation and scale, or
/// becomes a root when `parent` is null, and its components wake before this returns.
class Instantiator {
public:
    /// nullptr (error logged) when `original` is null or no `Player` runs.
    static SceneObject* Instantiate(const ObjectTemplate* original, Transform* parent = nullptr);
    static SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr);
    /// A template or scene object as above; any other asset gives an independent copy named
    /// "<name>(Clone)" (`parent` unused). Other objects log an error and give nullptr.
    static Object* Instantiate(const Object* original, Transform* parent = nullptr);
};

}  // namespace kiln::engine
