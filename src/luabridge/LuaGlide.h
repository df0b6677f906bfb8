#pragma once

#include <memory>

#include "luavm/Delegate.h"
#include "tween/FloatTween.h"
#include "tween/JumpTween.h"
#include "tween/RotationTween.h"
#include "tween/Vector3Tween.h"

namespace kiln::engine {
class Object;
class Transform;
struct Vector3;
}  // namespace kiln::engine

namespace kiln::lua {
class Registry;
}

// Tween shortcuts for the scripts with plain numbers instead of vector objects. Every tween is
// added to the tween manager and returned; the transform tweens' target is the transform.
class LuaGlide {
public:
    using Transform = kiln::engine::Transform;

    // The local y to endValue; snapping keeps it on whole numbers.
    static std::shared_ptr<kiln::tween::Vector3Tween> DOLocalMoveY(Transform* transform,
                                                                   float endValue, float duration,
                                                                   bool snapping);
    // Stops every tween whose target is `component`; with `complete` each first jumps to its
    // end and fires its completion. Returns how many it stopped.
    static int DOKill(kiln::engine::Object* component, bool complete);
    // The tween's completion callback (nil clears it).
    static void OnComplete(kiln::tween::Tween* tween, kiln::lua::Delegate<void()> action);
    static std::shared_ptr<kiln::tween::Vector3Tween> DOMove(Transform* transform, float to_x,
                                                             float to_y, float to_z,
                                                             float duration);
    static std::shared_ptr<kiln::tween::Vector3Tween> DOLocalMove(Transform* transform, float to_x,
                                                                  float to_y, float to_z,
                                                                  float duration);
    // A float from `from` to `to`; each step calls callBack with the current value.
    static std::shared_ptr<kiln::tween::FloatTween> DOFloat(
        kiln::lua::Delegate<void(float)> callBack, float from, float to, float duration);
    // The world position to the target in numJumps jumps of height jumpPower (note: the
    // duration comes before the number of jumps).
    static std::shared_ptr<kiln::tween::JumpTween> DOJump(Transform* transform, float to_x,
                                                          float to_y, float to_z, float jumpPower,
                                                          float duration, int numJumps);
    static std::shared_ptr<kiln::tween::Vector3Tween> DOScale(Transform* transform, float to,
                                                              float duration);
    // Turns the WORLD rotation (not the local one) to the Euler angles, the quickest way.
    static std::shared_ptr<kiln::tween::RotationTween> DoLocalRotate(Transform* transform, float x,
                                                                     float y, float z,
                                                                     float duration);
    static std::shared_ptr<kiln::tween::Vector3Tween> DoVector3(
        kiln::lua::Delegate<void(kiln::engine::Vector3)> callBack, float from_x, float from_y,
        float from_z, float to_x, float to_y, float to_z, float duration);

    static void RegisterLua(kiln::lua::Registry& registry);
};
