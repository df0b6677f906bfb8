#pragma once

#include <limits>
#include <vector>

#include "engine/Ray.h"

namespace kiln::engine {

/// Ray casts against the live colliders (enabled, on objects active in the hierarchy).
class Physics {
public:
    static constexpr int kAllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// The nearest hit within `maxDistance` among the live colliders whose object's layer is in
    /// `layerMask`. On equal distances the collider made first wins. False (and `hit` untouched)
    /// when nothing is hit or the ray has no direction.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kAllLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = kAllLayers);
    /// Every hit within `maxDistance` on the mask's layers, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              int layerMask = kAllLayers);
};

}  // namespace kiln::engine
