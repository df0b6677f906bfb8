#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Conversions the terrain code needs to be defined for every float: a NaN or a value beyond
// the int32 range gives an index that lies outside any grid instead of undefined behaviour.
namespace Tovi::Scene::TerrainMath {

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
