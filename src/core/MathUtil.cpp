/*
 * Converts numbers and texts for the scripts. Everything except Long is a plain forward to Util,
 * so a change of behaviour there shows here as well. The two Long overloads do their own work and
 * report bad input by throwing, so a caller never gets a substitute value from them.
 */
#include "core/MathUtil.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "core/Util.h"

namespace Core::Utilities {

int32_t MathUtil::Int(double o) {
    return Util::Int(o);
}
int32_t MathUtil::Int(const std::string& o) {
    return Util::Int(o);
}
float MathUtil::Float(double o) {
    return Util::Float(o);
}
float MathUtil::Float(const std::string& o) {
    return Util::Float(o);
}

int64_t MathUtil::Long(double o) {
    // For example 2.5 becomes 2 and 3.5 becomes 4.
    const double r = std::nearbyint(o);  // the default rounding mode: ties to even
    // 2^63 is exactly representable; every double below it converts.
    if (std::isnan(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        throw std::out_of_range("Long: value was either too large or too small for an Int64");
    // The range check has to come first: casting a NaN or an out-of-range double to an integer is
    // undefined behaviour.
    return static_cast<int64_t>(r);
}

int64_t MathUtil::Long(const std::string& o) {
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t b = 0, e = o.size();
    while (b < e && blank(o[b])) ++b;
    while (e > b && blank(o[e - 1])) --e;
    const char* first = o.data() + b;
    const char* last = o.data() + e;
    // from_chars accepts a leading minus but no plus, so one plus is dropped by hand.
    if (first != last && *first == '+') ++first;
    if (first == last || *first == '+')
        throw std::invalid_argument("Long: input string was not in a correct format");
    int64_t v = 0;
    const auto r = std::from_chars(first, last, v, 10);
    if (r.ec == std::errc::result_out_of_range)
        throw std::out_of_range("Long: value was either too large or too small for an Int64");
    // from_chars stops at the first character that is no digit; comparing the end pointer rejects
    // text such as "12a", which would otherwise give 12.
    if (r.ec != std::errc() || r.ptr != last)
        throw std::invalid_argument("Long: input string was not in a correct format");
    return v;
}

int MathUtil::Random(int min, int max) {
    return Util::Random(min, max);
}
float MathUtil::Random(float min, float max) {
    return Util::Random(min, max);
}
bool MathUtil::IsNumeric(const std::string& str) {
    return Util::IsNumeric(str);
}

}  // namespace Core::Utilities
