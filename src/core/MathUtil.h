#pragma once

#include <cstdint>
#include <string>

namespace Core::Utilities {

// Number conversions and random numbers for the scripts. Int, Float, Random and IsNumeric are
// Util's; Long is the standard decimal conversion (Util.Long reads hexadecimal).
class MathUtil {
public:
    static int32_t Int(double o);
    static int32_t Int(const std::string& o);
    static int32_t Int(bool o) { return o ? 1 : 0; }
    static float Float(double o);
    static float Float(const std::string& o);
    static float Float(bool o) { return o ? 1.0f : 0.0f; }
    // The nearest integer, ties to even; std::out_of_range outside 64 bits or for NaN.
    static int64_t Long(double o);
    // A decimal integer with optional blanks around and an optional sign; std::invalid_argument
    // for other text, std::out_of_range beyond 64 bits.
    static int64_t Long(const std::string& o);
    static int64_t Long(bool o) { return o ? 1 : 0; }
    static int Random(int min, int max);
    static float Random(float min, float max);
    static bool IsNumeric(const std::string& str);
};

}  // namespace Core::Utilities
