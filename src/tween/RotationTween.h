#pragma once

#include "engine/Quaternion.h"
#include "engine/Vector3.h"
#include "tween/Tween.h"

namespace kiln::engine {
class Transform;
}

namespace kiln::tween {

/// Turns a transform's world rotation to the rotation of the given Euler angles (degrees) in
/// the fast mode: along the shortest arc between the two rotations (never more than 180
/// degrees, so never beyond 360), eased. It ends exactly on the given rotation, also under a
/// rotated parent.
class RotationTween : public Tween {
public:
    RotationTween(kiln::engine::Transform* target, kiln::engine::Vector3 eulerDegrees,
                  float duration);

    /// Spherical interpolation along the shorter arc.
    static kiln::engine::Quaternion Slerp(const kiln::engine::Quaternion& a,
                                          const kiln::engine::Quaternion& b, float t);

protected:
    void Begin() override;
    void Apply(float eased, float raw) override;

private:
    kiln::engine::Transform* m_transform;
    kiln::engine::Quaternion m_start, m_end;
};

}  // namespace kiln::tween
