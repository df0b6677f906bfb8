/*
 * Blends linearly between two fixed floats by the eased progress, then stores the result and
 * passes it to the setter if there is one.
 */
#include "tween/FloatTween.h"

#include <cmath>

namespace kiln::tween {

FloatTween::FloatTween(kiln::engine::Object* target, float from, float to, float duration,
                       Setter setter)
    : Tween(target, duration), m_from(from), m_to(to), m_value(from), m_setter(std::move(setter)) {}

void FloatTween::Apply(float eased, float) {
    m_value = m_from + (m_to - m_from) * eased;
    // Rounding happens before storing, so 0 to 10 at eased 0.26 yields 3 in both Value() and the
    // setter.
    if (snapping) m_value = std::round(m_value);
    if (m_setter) m_setter(m_value);
}

}  // namespace kiln::tween
