#pragma once

#include <functional>

#include "tween/Tween.h"

namespace kiln::tween {

/// A float from `from` to `to`; each step hands the current value to the setter. The value
/// lives only in the tween (and `Value()`).
class FloatTween : public Tween {
public:
    using Setter = std::function<void(float)>;
    FloatTween(kiln::engine::Object* target, float from, float to, float duration, Setter setter);

    float Value() const { return m_value; }
    bool snapping = false;

protected:
    void Apply(float eased, float raw) override;

private:
    float m_from, m_to, m_value;
    Setter m_setter;
};

}  // namespace kiln::tween
