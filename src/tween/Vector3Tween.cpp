/*
 * Blends three components between two vectors, then applies the axis mask and snapping before
 * storing and delivering the result.
 */
#include "tween/Vector3Tween.h"

#include <cmath>

namespace kiln::tween {

Vector3Tween::Vector3Tween(kiln::engine::Object* target, std::optional<Vector3> from, Vector3 to,
                           float duration, Getter getter, Setter setter)
    : Tween(target, duration),
      m_given(from),
      m_from(from.value_or(Vector3{})),
      m_to(to),
      m_value(m_from),
      m_getter(std::move(getter)),
      m_setter(std::move(setter)) {}

void Vector3Tween::Begin() {
    // A given start takes precedence over the getter; with neither, the start stays at the default
    // vector set in the constructor.
    if (!m_given && m_getter) m_from = m_getter();
    m_value = m_from;
}

void Vector3Tween::Apply(float eased, float) {
    Vector3 v = m_from + (m_to - m_from) * eased;
    if (!(axisMask & 1)) v.x = m_from.x;
    if (!(axisMask & 2)) v.y = m_from.y;
    if (!(axisMask & 4)) v.z = m_from.z;
    // Rounding follows masking, so held axes are rounded too: a start x of 1.4 is delivered as 1.
    if (snapping) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
    m_value = v;
    if (m_setter) m_setter(v);
}

}  // namespace kiln::tween
