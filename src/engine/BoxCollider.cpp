/*
 * Tests points and rays against a box in its local space, where it is centred on the origin and
 * aligned with the axes. Raycast clips the ray against three pairs of faces and turns the entry
 * into a world distance, point and normal.
 */
#include "engine/BoxCollider.h"

#include <cmath>
#include <limits>

#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"
#include "engine/ValueJson.h"

namespace kiln::engine {

void BoxCollider::SetSize(const Vector3& size) {
    // Keeps the half extents from going negative, which would swap the faces and make every
    // containment test fail.
    m_size = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
}

bool BoxCollider::ContainsPoint(const Vector3& world) const {
    const Vector3 p = GetTransform()->InverseTransformPoint(world) - m_center;
    const Vector3 h = m_size * 0.5f;
    // The tolerance is in local units, so scale stretches it in the world. With size 2, a local x
    // of 1.00005 still counts as inside.
    constexpr float eps = 1e-4f;
    return std::fabs(p.x) <= h.x + eps && std::fabs(p.y) <= h.y + eps &&
           std::fabs(p.z) <= h.z + eps;
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Transform* t = GetTransform();
    const Vector3 scale = t->GetLossyScale();
    if (scale.x == 0 || scale.y == 0 || scale.z == 0) return false;  // a flat box has no inside
    const float length = ray.direction.Magnitude();
    if (length == 0) return false;
    const Vector3 dir = ray.direction / length;
    // The ray in the box's local frame: positions through the inverse transform, the direction
    // through the inverse rotation and scale. A local parameter is then a world distance.
    const Quaternion inv = Quaternion::Inverse(t->GetRotation());
    const Vector3 o = t->InverseTransformPoint(ray.origin) - m_center;
    Vector3 d = inv * dir;
    d = {d.x / scale.x, d.y / scale.y, d.z / scale.z};
    const Vector3 h = m_size * 0.5f;
    const float o3[3] = {o.x, o.y, o.z};
    const float d3[3] = {d.x, d.y, d.z};
    const float h3[3] = {h.x, h.y, h.z};
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, so it misses if it starts
        // outside them; skipping the axis also avoids a division by almost zero.
        if (std::fabs(d3[i]) < 1e-12f) {
            if (o3[i] < -h3[i] || o3[i] > h3[i]) return false;
            continue;
        }
        // For size 2 at unit scale, a ray from x = -5 along +x gives t1 = 4 and t2 = 6: it enters
        // the negative face at distance 4.
        float t1 = (-h3[i] - o3[i]) / d3[i];
        float t2 = (h3[i] - o3[i]) / d3[i];
        float enterSign = -1;  // entering through the negative face
        if (t1 > t2) {
            std::swap(t1, t2);
            enterSign = 1;
        }
        // The ray is inside only once it has passed the last of the entry faces, and that face
        // gives the normal.
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
            sign = enterSign;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // A negative entry means the ray starts inside the box or beyond it, and neither counts as a
    // hit.
    if (axis < 0 || tEnter < 0 || tEnter > maxDistance) return false;
    Vector3 n;
    // Normals divide by scale where positions multiply; the sign of a mirrored axis carries over,
    // so the normal still faces the ray.
    if (axis == 0) n = {sign / scale.x, 0, 0};
    if (axis == 1) n = {0, sign / scale.y, 0};
    if (axis == 2) n = {0, 0, sign / scale.z};
    n = t->GetRotation() * n;
    const float nl = n.Magnitude();
    hit.normal = nl > 0 ? n / nl : n;
    hit.distance = tEnter;
    hit.point = ray.origin + dir * tEnter;
    hit.collider = const_cast<BoxCollider*>(this);
    return true;
}

void BoxCollider::Register() {
    ComponentRegistry::Register<BoxCollider>("BoxCollider")
        .Field("center", &BoxCollider::m_center)
        .Field(
            "size", [](BoxCollider& c, const nlohmann::json& j) { c.SetSize(j.get<Vector3>()); },
            [](const BoxCollider& c) { return nlohmann::json(c.GetSize()); });
}

}  // namespace kiln::engine
