#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

// Conversions the terrain code needs: the map files' little-endian integers, and float to index
// conversions defined for every float (a NaN or a value beyond the int32 range gives an index
// that lies outside any grid instead of undefined behaviour).
namespace Tovi::Scene::TerrainMath {

// The little-endian int32 / int16 at byte `at` of a map file; the caller has checked the length.
inline int32_t ReadInt32(std::span<const uint8_t> d, size_t at) {
    const uint32_t v = static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
                       (static_cast<uint32_t>(d[at + 2]) << 16) |
                       (static_cast<uint32_t>(d[at + 3]) << 24);
    return static_cast<int32_t>(v);
}

inline int16_t ReadInt16(std::span<const uint8_t> d, size_t at) {
    const uint16_t v = static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
    return static_cast<int16_t>(v);
}

// Truncates toward zero; NaN gives INT32_MIN, values beyond the range the nearest bound.
inline int32_t SaturateToInt32(double v) {
    if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// Rounds half to even (the default rounding mode), then saturates as above.
inline int32_t RoundHalfEvenToInt32(double v) {
    return SaturateToInt32(std::nearbyint(v));
}

}  // namespace Tovi::Scene::TerrainMath
