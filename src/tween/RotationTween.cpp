/*
 * Turns a transform between two quaternions: the end is converted from Euler angles at
 * construction, the start is read in Begin. Each step then interpolates between them by the eased
 * progress.
 */
#include "tween/RotationTween.h"

#include <cmath>

#include "engine/Transform.h"

namespace kiln::tween {

using kiln::engine::Quaternion;

RotationTween::RotationTween(kiln::engine::Transform* target, kiln::engine::Vector3 euler,
                             float duration)
    : Tween(target, duration), m_transform(target), m_end(Quaternion::Euler(euler)) {}

void RotationTween::Begin() {
    m_start = m_transform->GetRotation();
}

Quaternion RotationTween::Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negation describe the same rotation. A negative dot means the long way
    // round, so flipping b selects the shorter arc.
    if (dot < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    // Near dot 1 the angle and its sine approach 0 and the divisions below would break down, so
    // nearly equal rotations are blended linearly and renormalized.
    if (dot > 0.9995f) {
        Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t};
        return q.Normalized();
    }
    const float theta = std::acos(dot);
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb}
        .Normalized();
}

void RotationTween::Apply(float eased, float raw) {
    // The last step writes m_end itself, so no interpolation rounding remains.
    m_transform->SetRotation(raw >= 1 ? m_end : Slerp(m_start, m_end, eased));
}

}  // namespace kiln::tween
