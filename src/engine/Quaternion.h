#pragma once

#include "engine/Vector3.h"

namespace kiln::engine {

/// A rotation as a unit quaternion (x, y, z, w).
///
/// Euler angles are in degrees and are applied in the order Z, then X, then Y (a roll about the
/// forward axis, a pitch about the right axis, a yaw about the up axis), in a left-handed frame
/// with +Y up and +Z forward.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    /// The rotation of the given Euler angles in degrees.
    static Quaternion Euler(const Vector3& degrees);
    static Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
    /// The rotation by `degrees` about `axis`.
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    static Quaternion Inverse(const Quaternion& q);

    /// The Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const;
    Quaternion Normalized() const;

    Quaternion operator*(const Quaternion& o) const;
    /// Rotates a vector.
    Vector3 operator*(const Vector3& v) const;
    constexpr bool operator==(const Quaternion&) const = default;

    /// True when both describe the same rotation within a small tolerance.
    static bool Approximately(const Quaternion& a, const Quaternion& b, float tolerance = 1e-4f);
};

}  // namespace kiln::engine
