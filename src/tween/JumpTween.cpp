/*
 * Moves a transform along an eased straight track from the position read in Begin, adding a
 * vertical arc driven by uneased progress.
 */
#include "tween/JumpTween.h"

#include <cmath>

#include "engine/Transform.h"

namespace kiln::tween {

JumpTween::JumpTween(kiln::engine::Transform* target, Vector3 end, float jumpPower, int numJumps,
                     float duration)
    : Tween(target, duration),
      m_transform(target),
      m_end(end),
      m_power(jumpPower),
      m_jumps(numJumps > 0 ? numJumps : 1) {}

void JumpTween::Begin() {
    m_start = m_transform->GetPosition();
}

void JumpTween::Apply(float eased, float raw) {
    Vector3 p = m_start + (m_end - m_start) * eased;
    // Fraction of the current hop: with 3 jumps, raw 0.5 gives 1.5, so phase 0.5, the middle of
    // the second hop.
    const float phase = raw >= 1 ? 0.0f : std::fmod(raw * m_jumps, 1.0f);
    // 4 * phase * (1 - phase) is 0 at both ends of a hop and 1 at phase 0.5, so the peak adds
    // exactly m_power.
    p.y += m_power * 4 * phase * (1 - phase);
    if (snapping) p = {std::round(p.x), std::round(p.y), std::round(p.z)};
    m_transform->SetPosition(p);
}

}  // namespace kiln::tween
