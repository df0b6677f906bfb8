#pragma once

#include <functional>
#include <optional>

#include "engine/Vector3.h"
#include "tween/Tween.h"

namespace kiln::tween {

/// A 3D vector from a start to `to`; each step hands the current value to the setter. Without
/// a given start the getter reads it when the tween starts (after its delay). With `snapping`
/// the values are kept on whole numbers. `axisMask` limits the change to some axes (bit 0 x,
/// bit 1 y, bit 2 z); the others keep their start values.
class Vector3Tween : public Tween {
public:
    using Vector3 = kiln::engine::Vector3;
    using Getter = std::function<Vector3()>;
    using Setter = std::function<void(const Vector3&)>;

    Vector3Tween(kiln::engine::Object* target, std::optional<Vector3> from, Vector3 to,
                 float duration, Getter getter, Setter setter);

    const Vector3& Value() const { return m_value; }
    bool snapping = false;
    int axisMask = 7;

protected:
    void Begin() override;
    void Apply(float eased, float raw) override;

private:
    std::optional<Vector3> m_given;
    Vector3 m_from, m_to, m_value;
    Getter m_getter;
    Setter m_setter;
};

}  // namespace kiln::tween
