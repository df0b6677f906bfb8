/*
 * Thin adapters that let scripts drive the tween library with plain numbers. Each function packs
 * loose coordinates into a Vector3 or wraps a Lua delegate in a C++ callback, then forwards to
 * TransformTweens, TweenManager or the tween itself. The class keeps no state, and the functions
 * that start a tween return it as a shared pointer, which a script can then hand to OnComplete.
 */
#include "luabridge/LuaGlide.h"

#include "engine/Transform.h"
#include "engine/Vector3.h"
#include "luavm/Lua.h"
#include "tween/TransformTweens.h"
#include "tween/TweenManager.h"

using kiln::engine::Vector3;
using kiln::tween::TransformTweens;

// The one move here that lets the script choose snapping; DOMove and DOLocalMove pass false.
std::shared_ptr<kiln::tween::Vector3Tween> LuaGlide::DOLocalMoveY(Transform* transform,
                                                                  float endValue, float duration,
                                                                  bool snapping) {
    return TransformTweens::DOLocalMoveY(transform, endValue, duration, snapping);
}

int LuaGlide::DOKill(kiln::engine::Object* component, bool complete) {
    return kiln::tween::TweenManager::Kill(component, complete);
}

// A null tween is ignored. An empty action passes nullptr to the tween instead of a wrapper, so a
// callback set earlier is cleared and an empty delegate is never called.
void LuaGlide::OnComplete(kiln::tween::Tween* tween, kiln::lua::Delegate<void()> action) {
    if (tween == nullptr) return;
    if (action)
        tween->OnComplete([action] { action(); });
    else
        tween->OnComplete(nullptr);
}

std::shared_ptr<kiln::tween::Vector3Tween> LuaGlide::DOMove(Transform* transform, float to_x,
                                                            float to_y, float to_z,
                                                            float duration) {
    return TransformTweens::DOMove(transform, Vector3(to_x, to_y, to_z), duration, false);
}

std::shared_ptr<kiln::tween::Vector3Tween> LuaGlide::DOLocalMove(Transform* transform, float to_x,
                                                                 float to_y, float to_z,
                                                                 float duration) {
    return TransformTweens::DOLocalMove(transform, Vector3(to_x, to_y, to_z), duration, false);
}

std::shared_ptr<kiln::tween::FloatTween> LuaGlide::DOFloat(
    kiln::lua::Delegate<void(float)> callBack, float from, float to, float duration) {
    // The lambda holds its own copy of the delegate, since the tween steps after this call has
    // returned. With an empty delegate the tween still runs but reports nothing.
    return TransformTweens::To(
        [callBack](float v) {
            if (callBack) callBack(v);
        },
        from, to, duration);
}

std::shared_ptr<kiln::tween::JumpTween> LuaGlide::DOJump(Transform* transform, float to_x,
                                                         float to_y, float to_z, float jumpPower,
                                                         float duration, int numJumps) {
    // The count and the duration swap places here: a script's (..., 5, 0.5, 2) becomes power 5, 2
    // jumps, 0.5 duration. Both are numbers, so a wrong order would still compile.
    return TransformTweens::DOJump(transform, Vector3(to_x, to_y, to_z), jumpPower, numJumps,
                                   duration, false);
}

std::shared_ptr<kiln::tween::Vector3Tween> LuaGlide::DOScale(Transform* transform, float to,
                                                             float duration) {
    return TransformTweens::DOScale(transform, to, duration);
}

std::shared_ptr<kiln::tween::RotationTween> LuaGlide::DoLocalRotate(Transform* transform, float x,
                                                                    float y, float z,
                                                                    float duration) {
    // Forwards to DORotate despite the name, so under a rotated parent the result differs from a
    // local rotation.
    return TransformTweens::DORotate(transform, Vector3(x, y, z), duration);
}

std::shared_ptr<kiln::tween::Vector3Tween> LuaGlide::DoVector3(
    kiln::lua::Delegate<void(Vector3)> callBack, float from_x, float from_y, float from_z,
    float to_x, float to_y, float to_z, float duration) {
    // As in DOFloat, the delegate is copied into the callback and tested at each step.
    return TransformTweens::To(
        [callBack](const Vector3& v) {
            if (callBack) callBack(v);
        },
        Vector3(from_x, from_y, from_z), Vector3(to_x, to_y, to_z), duration);
}
