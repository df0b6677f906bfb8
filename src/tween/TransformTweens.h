#pragma once

#include <functional>
#include <memory>

#include "engine/Vector3.h"
#include "tween/FloatTween.h"
#include "tween/JumpTween.h"
#include "tween/RotationTween.h"
#include "tween/Vector3Tween.h"

namespace kiln::engine {
class Transform;
}

namespace kiln::tween {

/// Starts tweens on transforms and values; each is added to `TweenManager` and returned. The
/// transform tweens' target is the transform; their start is read when they start.
class TransformTweens {
public:
    using Transform = kiln::engine::Transform;
    using Vector3 = kiln::engine::Vector3;

    static std::shared_ptr<Vector3Tween> DOMove(Transform* t, Vector3 end, float duration,
                                                bool snapping = false);
    static std::shared_ptr<Vector3Tween> DOLocalMove(Transform* t, Vector3 end, float duration,
                                                     bool snapping = false);
    /// Only the local y changes.
    static std::shared_ptr<Vector3Tween> DOLocalMoveY(Transform* t, float endY, float duration,
                                                      bool snapping = false);
    static std::shared_ptr<JumpTween> DOJump(Transform* t, Vector3 end, float jumpPower,
                                             int numJumps, float duration, bool snapping = false);
    /// A uniform local scale to (s, s, s).
    static std::shared_ptr<Vector3Tween> DOScale(Transform* t, float scale, float duration);
    /// The world rotation to the given Euler angles, the fast (shortest) way.
    static std::shared_ptr<RotationTween> DORotate(Transform* t, Vector3 eulerDegrees,
                                                   float duration);
    /// A value tween over a float (no target).
    static std::shared_ptr<FloatTween> To(std::function<void(float)> setter, float from, float to,
                                          float duration);
    /// A value tween over a 3D vector (no target).
    static std::shared_ptr<Vector3Tween> To(std::function<void(const Vector3&)> setter,
                                            Vector3 from, Vector3 to, float duration);
};

}  // namespace kiln::tween
