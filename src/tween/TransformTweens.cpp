/*
 * Factory functions that build a tween, set its options and hand it to TweenManager, which keeps
 * it alive and steps it, so callers may ignore the returned pointer. Position and scale changes
 * use Vector3Tween with a getter and setter bound to the transform, while jumps and rotations have
 * their own tween types. The two To overloads drive a caller's setter and have no target.
 */
#include "tween/TransformTweens.h"

#include "engine/Transform.h"
#include "tween/TweenManager.h"

namespace kiln::tween {

using kiln::engine::Transform;
using Vector3 = kiln::engine::Vector3;

std::shared_ptr<Vector3Tween> TransformTweens::DOMove(Transform* t, Vector3 end, float duration,
                                                      bool snapping) {
    // A null transform yields a null result and nothing is registered, so callers that chain
    // options must check the pointer first.
    if (!t) return nullptr;
    // The empty start makes Begin read the position through the getter, after any delay. The
    // lambdas hold a raw pointer; passing t as the target as well is what makes the base class
    // stop before calling them once the transform is destroyed.
    auto tw = std::make_shared<Vector3Tween>(
        t, std::nullopt, end, duration, [t] { return t->GetPosition(); },
        [t](const Vector3& v) { t->SetPosition(v); });
    tw->snapping = snapping;
    return TweenManager::Add(tw);
}

std::shared_ptr<Vector3Tween> TransformTweens::DOLocalMove(Transform* t, Vector3 end,
                                                           float duration, bool snapping) {
    if (!t) return nullptr;
    auto tw = std::make_shared<Vector3Tween>(
        t, std::nullopt, end, duration, [t] { return t->GetLocalPosition(); },
        [t](const Vector3& v) { t->SetLocalPosition(v); });
    tw->snapping = snapping;
    return TweenManager::Add(tw);
}

std::shared_ptr<Vector3Tween> TransformTweens::DOLocalMoveY(Transform* t, float endY,
                                                            float duration, bool snapping) {
    if (!t) return nullptr;
    auto tw = std::make_shared<Vector3Tween>(
        t, std::nullopt, Vector3{0, endY, 0}, duration, [t] { return t->GetLocalPosition(); },
        [t](const Vector3& v) {
            // Reads the position afresh on each step and replaces only y, so x and z changes made
            // elsewhere during the tween survive.
            Vector3 p = t->GetLocalPosition();
            p.y = v.y;
            t->SetLocalPosition(p);
        });
    // 2 is bit 1, the y axis. The zeros given for x and z in the end value therefore never take
    // effect.
    tw->axisMask = 2;
    tw->snapping = snapping;
    return TweenManager::Add(tw);
}

std::shared_ptr<JumpTween> TransformTweens::DOJump(Transform* t, Vector3 end, float jumpPower,
                                                   int numJumps, float duration, bool snapping) {
    if (!t) return nullptr;
    // The constructor raises a jump count below 1 to 1.
    auto tw = std::make_shared<JumpTween>(t, end, jumpPower, numJumps, duration);
    tw->snapping = snapping;
    return TweenManager::Add(tw);
}

std::shared_ptr<Vector3Tween> TransformTweens::DOScale(Transform* t, float scale, float duration) {
    if (!t) return nullptr;
    auto tw = std::make_shared<Vector3Tween>(
        t, std::nullopt, Vector3{scale, scale, scale}, duration, [t] { return t->GetLocalScale(); },
        [t](const Vector3& v) { t->SetLocalScale(v); });
    return TweenManager::Add(tw);
}

std::shared_ptr<RotationTween> TransformTweens::DORotate(Transform* t, Vector3 euler,
                                                         float duration) {
    if (!t) return nullptr;
    return TweenManager::Add(std::make_shared<RotationTween>(t, euler, duration));
}

std::shared_ptr<FloatTween> TransformTweens::To(std::function<void(float)> setter, float from,
                                                float to, float duration) {
    // With no target, the tween cannot end through a destroyed object and cannot be found by
    // TweenManager::Kill with a target. Whatever the setter captures must outlive the tween.
    return TweenManager::Add(
        std::make_shared<FloatTween>(nullptr, from, to, duration, std::move(setter)));
}

std::shared_ptr<Vector3Tween> TransformTweens::To(std::function<void(const Vector3&)> setter,
                                                  Vector3 from, Vector3 to, float duration) {
    // No getter is needed because the start is given, and Begin reads one only when it is absent.
    return TweenManager::Add(
        std::make_shared<Vector3Tween>(nullptr, from, to, duration, nullptr, std::move(setter)));
}

}  // namespace kiln::tween
