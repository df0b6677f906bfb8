#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ray.h"

namespace kiln::engine {

/// Base of the engine's colliders: a shape that rays can hit.
///
/// A collider takes part in ray casts while it is enabled (`IsEnabled`/`SetEnabled`, as every
/// component) and its object is active in the hierarchy. Every collider that exists is listed
/// in a process-wide registry, in the order made, so that `Physics` and the UI camera can walk
/// them; `Live()` gives those that take part now.
class Collider : public Component {
public:
    ~Collider() override;

    /// The ray's first hit of this shape within `maxDistance`, in world space. A ray that starts
    /// inside the shape does not hit it. `hit.collider` is set to this collider on a hit.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

    /// Every collider that exists (enabled or not), in the order made.
    static const std::vector<Collider*>& All();
    /// The colliders that take part in ray casts now: enabled, not destroyed, on an object
    /// active in the hierarchy.
    static std::vector<Collider*> Live();

protected:
    Collider();
};

}  // namespace kiln::engine
