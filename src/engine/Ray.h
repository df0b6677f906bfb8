#pragma once

#include "engine/Vector3.h"

namespace kiln::engine {

class Collider;

/// A half-line from `origin` along `direction` (world space). Physics normalises the direction
/// before casting, so distances along a ray are world units.
struct Ray {
    Vector3 origin;
    Vector3 direction;

    Vector3 GetPoint(float d) const { return origin + direction * d; }
};

/// Where a ray met a collider.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
};

}  // namespace kiln::engine
