/*
 * Exposes the tween factories to Lua through captureless lambdas that forward to TransformTweens.
 * C++ default arguments do not carry over to function pointers, so each accepted argument list is
 * registered as its own entry.
 */
#include "tween/TransformTweens.h"
#include "engine/Transform.h"
#include "tween/TweenLua.h"

namespace kiln::tween {

void RegisterTransformTweensLua(kiln::lua::Registry& r) {
    using T = TransformTweens;
    using kiln::engine::Transform;
    using kiln::engine::Vector3;
    // DOMove appears twice, with and without the snapping flag. DOLocalMove and DOJump take no
    // flag here and so run with snapping off, while DOLocalMoveY expects it as an argument. The
    // two C++ To overloads get separate names, ToFloat and ToVector3.
    kiln::lua::Class<TransformTweens>(r, "TransformTweens")
        .func(
            "DOMove", +[](Transform* t, Vector3 end, float d) { return T::DOMove(t, end, d); })
        .func(
            "DOMove", +[](Transform* t, Vector3 end, float d,
                          bool snap) { return T::DOMove(t, end, d, snap); })
        .func(
            "DOLocalMove",
            +[](Transform* t, Vector3 end, float d) { return T::DOLocalMove(t, end, d); })
        .func(
            "DOLocalMoveY", +[](Transform* t, float y, float d,
                                bool snap) { return T::DOLocalMoveY(t, y, d, snap); })
        .func(
            "DOJump", +[](Transform* t, Vector3 end, float power, int jumps,
                          float d) { return T::DOJump(t, end, power, jumps, d); })
        .func(
            "DOScale", +[](Transform* t, float s, float d) { return T::DOScale(t, s, d); })
        .func(
            "DORotate",
            +[](Transform* t, Vector3 euler, float d) { return T::DORotate(t, euler, d); })
        .func(
            "ToFloat",
            +[](kiln::lua::Delegate<void(float)> setter, float from, float to, float d) {
                // The delegate is captured by value, because the tween calls it on later frames,
                // long after this function has returned.
                return T::To([setter](float v) { setter(v); }, from, to, d);
            })
        .func(
            "ToVector3",
            +[](kiln::lua::Delegate<void(Vector3)> setter, Vector3 from, Vector3 to, float d) {
                // The wrapper adapts the tween's const reference setter to a delegate that takes
                // the vector by value.
                return T::To([setter](const Vector3& v) { setter(v); }, from, to, d);
            });
}

}  // namespace kiln::tween
