/*
 * Lists each collider in one process-wide registry from construction to destruction and filters it
 * on request.
 */
#include "engine/Collider.h"

#include <algorithm>

namespace kiln::engine {

namespace {
std::vector<Collider*>& Registry() {
    static std::vector<Collider*> colliders;
    return colliders;
}
}  // namespace

Collider::Collider() {
    Registry().push_back(this);
}

Collider::~Collider() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Collider*>& Collider::All() {
    return Registry();
}

std::vector<Collider*> Collider::Live() {
    // Built anew on each call, so colliders created meanwhile do not invalidate the caller's loop,
    // as they can with `All()`.
    std::vector<Collider*> out;
    for (Collider* c : Registry())
        if (!c->IsDestroyed() && !c->IsBeingDestroyed() && c->IsEnabled() &&
            c->IsActiveAndEnabled())
            out.push_back(c);
    return out;
}

}  // namespace kiln::engine
