#pragma once

#include <string>

#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace Tovi::Utils {

// Scene-graph helpers for the scripts: a depth-first child search, re-parenting with the
// target's layer, recursive layers and the horizontal distance of two transforms. An absent
// object throws std::invalid_argument naming the operation.
class GameUtility {
public:
    // The engine's lookup of `childName` (a name or a '/' path) directly below the target's
    // transform; when that misses, each child in order is searched the same way, depth first.
    static kiln::engine::Transform* FindChild(kiln::engine::SceneObject* target,
                                              const std::string& childName);
    // The component of type T on the found child's object; null when there is no child.
    template <class T>
    static T* FindChild(kiln::engine::SceneObject* target, const std::string& childName) {
        kiln::engine::Transform* child = FindChild(target, childName);
        return child ? child->GetSceneObject()->GetComponent<T>() : nullptr;
    }
    // Makes `child` a child of `target` with local scale 1, position 0 and rotation 0, then
    // gives it and its descendants the layer of the target's object.
    static void AddChildToTarget(kiln::engine::Transform* target, kiln::engine::Transform* child);
    // Sets the layer of the target's object and of every descendant.
    static void SetChildLayer(kiln::engine::Transform* target, int layer);
    // sqrt(dx² + dz²) of the two world positions; the height is ignored.
    static float Distance(kiln::engine::Transform* source, kiln::engine::Transform* target);
};

}  // namespace Tovi::Utils
