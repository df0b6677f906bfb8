#pragma once

#include "engine/Vector3.h"
#include "tween/Tween.h"

namespace kiln::engine {
class Transform;
}

namespace kiln::tween {

/// Moves a transform's world position to `end` in `numJumps` hops of height `jumpPower`: the
/// ground track is eased from the start to the end, and each hop adds a parabola of that height
/// on the world y axis (linear in time, so every hop takes the same time).
class JumpTween : public Tween {
public:
    using Vector3 = kiln::engine::Vector3;
    JumpTween(kiln::engine::Transform* target, Vector3 end, float jumpPower, int numJumps,
              float duration);

    bool snapping = false;

protected:
    void Begin() override;
    void Apply(float eased, float raw) override;

private:
    kiln::engine::Transform* m_transform;
    Vector3 m_start, m_end;
    float m_power;
    int m_jumps;
};

}  // namespace kiln::tween
