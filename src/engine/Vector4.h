/*
 * Provides a plain value type of four floats with constexpr component-wise sum, difference,
 * scaling and exact comparison.
 */
#pragma once

namespace kiln::engine {

/// A 4D vector of floats (shader parameters and packed values).
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // Gives four zeros, w included, through the member initialisers.
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    constexpr Vector4 operator+(const Vector4& o) const {
        return {x + o.x, y + o.y, z + o.z, w + o.w};
    }
    constexpr Vector4 operator-(const Vector4& o) const {
        return {x - o.x, y - o.y, z - o.z, w - o.w};
    }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    // Has no tolerance: values that differ by rounding are unequal.
    constexpr bool operator==(const Vector4&) const = default;
};

}  // namespace kiln::engine
