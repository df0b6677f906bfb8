/*
 * Tests a ray against each live collider in turn and sorts the hits by distance. Both Raycast
 * overloads end in RaycastAll and take its first entry, so asking for one hit costs as much as
 * asking for them all.
 */
#include "engine/Physics.h"

#include <algorithm>

#include "engine/Collider.h"
#include "engine/SceneObject.h"

namespace kiln::engine {

namespace {
bool InMask(const Collider* c, int layerMask) {
    const int layer = c->GetSceneObject()->GetLayer();
    // A mask of -1 turns into all ones when unsigned, so layers 0 to 31 pass; a mask of 5 admits
    // layers 0 and 2.
    return (static_cast<unsigned>(layerMask) >> layer) & 1u;
}
}  // namespace

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    // The negated test also turns away a NaN distance, which `maxDistance < 0` would let through.
    if (ray.direction.Magnitude() == 0 || !(maxDistance >= 0)) return hits;
    for (Collider* c : Collider::Live()) {
        if (!InMask(c, layerMask)) continue;
        RaycastHit h;
        if (c->Raycast(ray, maxDistance, h)) hits.push_back(h);
    }
    // Stability keeps hits at equal distance in Live() order, on which the tie rule of Raycast
    // rests.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask) {
    return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask);
}

}  // namespace kiln::engine
