/*
 * Computes eased values between two numbers, each curve scaling a 0-to-1 shape by end - start and
 * adding start. Curve picks the equation for an EaseType, while clerp and Punch are reachable only
 * by direct call. Most in-out forms double `value` to 0..2 and switch formula at 1, where both
 * halves meet midway. The bounce family is derived from easeOutBounce alone. Nothing is stored
 * between calls, so a caller supplies the full progress each time.
 */
#include "core/EaseUtil.h"

#include <algorithm>
#include <cmath>

namespace Core::Utilities {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;
// Makes the back curves overshoot by about a tenth of the distance: easeInBack from 0 to 100 dips
// to about -10 near value 0.42.
constexpr float kBack = 1.70158f;
constexpr float kPeriod = 0.3f;  // elastic and punch

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

// The switch has no default label, so compilers that check enum switches can report an enumerator
// added without a case. The return after it is reached only by a number cast from outside the
// enumeration.
float EaseUtil::Curve(float start, float end, float value, EaseType type) {
    switch (type) {
        case EaseType::easeInQuad:
            return easeInQuad(start, end, value);
        case EaseType::easeOutQuad:
            return easeOutQuad(start, end, value);
        case EaseType::easeInOutQuad:
            return easeInOutQuad(start, end, value);
        case EaseType::easeInCubic:
            return easeInCubic(start, end, value);
        case EaseType::easeOutCubic:
            return easeOutCubic(start, end, value);
        case EaseType::easeInOutCubic:
            return easeInOutCubic(start, end, value);
        case EaseType::easeInQuart:
            return easeInQuart(start, end, value);
        case EaseType::easeOutQuart:
            return easeOutQuart(start, end, value);
        case EaseType::easeInOutQuart:
            return easeInOutQuart(start, end, value);
        case EaseType::easeInQuint:
            return easeInQuint(start, end, value);
        case EaseType::easeOutQuint:
            return easeOutQuint(start, end, value);
        case EaseType::easeInOutQuint:
            return easeInOutQuint(start, end, value);
        case EaseType::easeInSine:
            return easeInSine(start, end, value);
        case EaseType::easeOutSine:
            return easeOutSine(start, end, value);
        case EaseType::easeInOutSine:
            return easeInOutSine(start, end, value);
        case EaseType::easeInExpo:
            return easeInExpo(start, end, value);
        case EaseType::easeOutExpo:
            return easeOutExpo(start, end, value);
        case EaseType::easeInOutExpo:
            return easeInOutExpo(start, end, value);
        case EaseType::easeInCirc:
            return easeInCirc(start, end, value);
        case EaseType::easeOutCirc:
            return easeOutCirc(start, end, value);
        case EaseType::easeInOutCirc:
            return easeInOutCirc(start, end, value);
        case EaseType::linear:
            return linear(start, end, value);
        case EaseType::spring:
            return spring(start, end, value);
        case EaseType::easeInBounce:
            return easeInBounce(start, end, value);
        case EaseType::easeOutBounce:
            return easeOutBounce(start, end, value);
        case EaseType::easeInOutBounce:
            return easeInOutBounce(start, end, value);
        case EaseType::easeInBack:
            return easeInBack(start, end, value);
        case EaseType::easeOutBack:
            return easeOutBack(start, end, value);
        case EaseType::easeInOutBack:
            return easeInOutBack(start, end, value);
        case EaseType::easeInElastic:
            return easeInElastic(start, end, value);
        case EaseType::easeOutElastic:
            return easeOutElastic(start, end, value);
        case EaseType::easeInOutElastic:
            return easeInOutElastic(start, end, value);
    }
    return 0.0f;
}

float EaseUtil::linear(float start, float end, float value) {
    return start + (end - start) * Clamp01(value);
}

// Interpolates degrees the short way round, for angles within 0..360. From 350 to 10 the
// difference is -340, so it climbs by 20: value 0.5 gives 360 and value 1 gives 370. The result is
// not wrapped back, so callers must accept angles outside 0..360. A difference of exactly 180
// takes the plain path.
float EaseUtil::clerp(float start, float end, float value) {
    const float diff = end - start;
    if (diff < -180.0f) return start + (360.0f - start + end) * value;
    if (diff > 180.0f) return start - (360.0f - end + start) * value;
    return start + diff * value;
}

float EaseUtil::spring(float start, float end, float value) {
    // The clamp is needed as well as convenient: above 1 the base 1 - v would be negative, and
    // raising it to the power 2.2 gives NaN.
    const float v = Clamp01(value);
    const float e = (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1.0f - v, 2.2f) + v) *
                    (1.0f + 1.2f * (1.0f - v));
    return start + (end - start) * e;
}

float EaseUtil::easeInQuad(float start, float end, float value) {
    const float c = end - start;
    return c * value * value + start;
}
// Mirror image of easeInQuad: from 0 to 100, value 0.5 gives 75 here and 25 there.
float EaseUtil::easeOutQuad(float start, float end, float value) {
    const float c = end - start;
    return -c * value * (value - 2.0f) + start;
}
float EaseUtil::easeInOutQuad(float start, float end, float value) {
    const float c = end - start;
    float v = value / 0.5f;
    if (v < 1.0f) return c / 2.0f * v * v + start;
    // Shifts the second half to 0..1, not to -1..0 as the higher powers do, because this formula
    // is the easeOutQuad form. From 0 to 100, value 0.75 becomes v = 0.5 and gives 87.5.
    v -= 1.0f;
    return -c / 2.0f * (v * (v - 2.0f) - 1.0f) + start;
}

float EaseUtil::easeInCubic(float start, float end, float value) {
    return (end - start) * value * value * value + start;
}
float EaseUtil::easeOutCubic(float start, float end, float value) {
    // v runs from -1 to 0, so the odd power is negative and adding 1 lifts the curve to 0..1:
    // value 0.5 gives -0.125 + 1 = 0.875 of the distance.
    const float v = value - 1.0f;
    return (end - start) * (v * v * v + 1.0f) + start;
}
float EaseUtil::easeInOutCubic(float start, float end, float value) {
    const float c = end - start;
    float v = value / 0.5f;
    if (v < 1.0f) return c / 2.0f * v * v * v + start;
    v -= 2.0f;
    return c / 2.0f * (v * v * v + 2.0f) + start;
}

float EaseUtil::easeInQuart(float start, float end, float value) {
    return (end - start) * value * value * value * value + start;
}
float EaseUtil::easeOutQuart(float start, float end, float value) {
    const float v = value - 1.0f;
    // An even power loses the sign of v, so the whole term is negated, unlike in the cubic and
    // quintic forms. At value 0.5 this is -(0.0625 - 1) = 0.9375 of the distance.
    return -(end - start) * (v * v * v * v - 1.0f) + start;
}
float EaseUtil::easeInOutQuart(float start, float end, float value) {
    const float c = end - start;
    float v = value / 0.5f;
    if (v < 1.0f) return c / 2.0f * v * v * v * v + start;
    // Brings the second half to -1..0. From 0 to 100, value 0.75 becomes v = -0.5 and gives -50 *
    // (0.0625 - 2) = 96.875.
    v -= 2.0f;
    return -c / 2.0f * (v * v * v * v - 2.0f) + start;
}

float EaseUtil::easeInQuint(float start, float end, float value) {
    return (end - start) * value * value * value * value * value + start;
}
float EaseUtil::easeOutQuint(float start, float end, float value) {
    const float v = value - 1.0f;
    return (end - start) * (v * v * v * v * v + 1.0f) + start;
}
float EaseUtil::easeInOutQuint(float start, float end, float value) {
    const float c = end - start;
    float v = value / 0.5f;
    if (v < 1.0f) return c / 2.0f * v * v * v * v * v + start;
    v -= 2.0f;
    return c / 2.0f * (v * v * v * v * v + 2.0f) + start;
}

// Follows a quarter of the cosine wave, so the slope is zero at the start; from 0 to 100, value
// 0.5 gives about 29.3.
float EaseUtil::easeInSine(float start, float end, float value) {
    const float c = end - start;
    return -c * std::cos(value * (kPi / 2.0f)) + c + start;
}
float EaseUtil::easeOutSine(float start, float end, float value) {
    return (end - start) * std::sin(value * (kPi / 2.0f)) + start;
}
float EaseUtil::easeInOutSine(float start, float end, float value) {
    return -(end - start) / 2.0f * (std::cos(kPi * value) - 1.0f) + start;
}

// Does not quite touch the start: at value 0 the factor is 2^-10, so from 0 to 100 it begins near
// 0.098. easeOutExpo likewise ends near 99.9. A caller that needs exact end points must set them
// itself.
float EaseUtil::easeInExpo(float start, float end, float value) {
    return (end - start) * std::pow(2.0f, 10.0f * (value - 1.0f)) + start;
}
float EaseUtil::easeOutExpo(float start, float end, float value) {
    return (end - start) * (1.0f - std::pow(2.0f, -10.0f * value)) + start;
}
float EaseUtil::easeInOutExpo(float start, float end, float value) {
    const float c = end - start;
    float v = value / 0.5f;
    if (v < 1.0f) return c / 2.0f * std::pow(2.0f, 10.0f * (v - 1.0f)) + start;
    v -= 1.0f;
    return c / 2.0f * (2.0f - std::pow(2.0f, -10.0f * v)) + start;
}

// `value` must stay within -1..1, since beyond that the root's argument is negative and the result
// is NaN. The other two circular curves have similar limits around their shifted v.
float EaseUtil::easeInCirc(float start, float end, float value) {
    return -(end - start) * (std::sqrt(1.0f - value * value) - 1.0f) + start;
}
float EaseUtil::easeOutCirc(float start, float end, float value) {
    const float v = value - 1.0f;
    return (end - start) * std::sqrt(1.0f - v * v) + start;
}
float EaseUtil::easeInOutCirc(float start, float end, float value) {
    const float c = end - start;
    float v = value / 0.5f;
    if (v < 1.0f) return -c / 2.0f * (std::sqrt(1.0f - v * v) - 1.0f) + start;
    v -= 2.0f;
    return c / 2.0f * (std::sqrt(1.0f - v * v) + 1.0f) + start;
}

// Four parabolas of equal steepness, each shifted to its own centre. Since 7.5625 is 2.75 squared,
// the first reaches the full distance at 1 / 2.75, and the later ones dip to 0.75, 0.9375 and
// 0.984375 of it before ending exactly at `end`.
float EaseUtil::easeOutBounce(float start, float end, float value) {
    const float c = end - start;
    float v = value;
    if (v < 1.0f / 2.75f) return c * (7.5625f * v * v) + start;
    if (v < 2.0f / 2.75f) {
        v -= 1.5f / 2.75f;
        return c * (7.5625f * v * v + 0.75f) + start;
    }
    if (v < 2.5f / 2.75f) {
        v -= 2.25f / 2.75f;
        return c * (7.5625f * v * v + 0.9375f) + start;
    }
    v -= 2.625f / 2.75f;
    return c * (7.5625f * v * v + 0.984375f) + start;
}
// Plays easeOutBounce backwards over 0..c and adds `start` only at the end, so the offset is not
// counted twice.
float EaseUtil::easeInBounce(float start, float end, float value) {
    const float c = end - start;
    return c - easeOutBounce(0.0f, c, 1.0f - value) + start;
}
float EaseUtil::easeInOutBounce(float start, float end, float value) {
    const float c = end - start;
    if (value < 0.5f) return easeInBounce(0.0f, c, value * 2.0f) * 0.5f + start;
    // The second half maps 0.5..1 onto a full out-bounce at half height, raised by half the
    // distance. From 0 to 100, value 0.75 gives 76.5625 * 0.5 + 50, about 88.3.
    return easeOutBounce(0.0f, c, value * 2.0f - 1.0f) * 0.5f + c * 0.5f + start;
}

float EaseUtil::easeInBack(float start, float end, float value) {
    const float c = end - start;
    return c * value * value * ((kBack + 1.0f) * value - kBack) + start;
}
float EaseUtil::easeOutBack(float start, float end, float value) {
    return easeOutBack(start, end, value, kBack);
}
// A larger `s` overshoots further past `end`; with 0 the formula reduces to easeOutCubic.
float EaseUtil::easeOutBack(float start, float end, float value, float s) {
    const float c = end - start;
    const float v = value - 1.0f;
    return c * (v * v * ((s + 1.0f) * v + s) + 1.0f) + start;
}
float EaseUtil::easeInOutBack(float start, float end, float value) {
    const float c = end - start;
    // Each half covers only half the distance, so the constant is enlarged to keep the overshoot
    // at about a tenth of the whole.
    const float s = kBack * 1.525f;
    float v = value / 0.5f;
    if (v < 1.0f) return c / 2.0f * (v * v * ((s + 1.0f) * v - s)) + start;
    v -= 2.0f;
    return c / 2.0f * (v * v * ((s + 1.0f) * v + s) + 2.0f) + start;
}

// Elastic: period 0.3, phase a quarter period, amplitude c.
float EaseUtil::easeInElastic(float start, float end, float value) {
    const float c = end - start;
    // The exact comparisons return the end points themselves; at value 0 the formula would leave a
    // small remainder of the 2^-10 term.
    if (value == 0.0f) return start;
    if (value == 1.0f) return start + c;
    const float s = kPeriod / 4.0f;
    const float v = value - 1.0f;
    return -(c * std::pow(2.0f, 10.0f * v) * std::sin((v - s) * kTwoPi / kPeriod)) + start;
}
float EaseUtil::easeOutElastic(float start, float end, float value) {
    const float c = end - start;
    if (value == 0.0f) return start;
    // Needed for an exact finish: from 0 to 100 the formula alone would end near 100.05.
    if (value == 1.0f) return start + c;
    const float s = kPeriod / 4.0f;
    return c * std::pow(2.0f, -10.0f * value) * std::sin((value - s) * kTwoPi / kPeriod) + c +
           start;
}
float EaseUtil::easeInOutElastic(float start, float end, float value) {
    const float c = end - start;
    if (value == 0.0f) return start;
    float v = value / 0.5f;
    // Doubling a float is exact here, so this test matches precisely `value` 1.
    if (v == 2.0f) return start + c;
    const float s = kPeriod / 4.0f;
    // v now runs from -1 to 1: negative values use the growing wave, the others the decaying one,
    // and both give half the distance at 0.
    v -= 1.0f;
    if (v < 0.0f)
        return -0.5f * (c * std::pow(2.0f, 10.0f * v) * std::sin((v - s) * kTwoPi / kPeriod)) +
               start;
    return c * std::pow(2.0f, -10.0f * v) * std::sin((v - s) * kTwoPi / kPeriod) * 0.5f + c + start;
}

// Returns an offset around zero to add to a resting value, not a position. With amplitude 10,
// value 0.075 is a quarter period, so the sine is 1 and the result is about 5.9. The check at
// value 1 removes the remainder the decay would leave, so the target comes back to rest exactly.
float EaseUtil::Punch(float amplitude, float value) {
    if (value == 0.0f || value == 1.0f) return 0.0f;
    return amplitude * std::pow(2.0f, -10.0f * value) * std::sin(value * kTwoPi / kPeriod);
}

}  // namespace Core::Utilities
