/*
 * Publishes the tween base class and its four kinds to Lua, with read-only access to state through
 * getters and control through small lambdas. The kinds name Tween as their base, and two of them
 * add their current value.
 */
#include "tween/Tween.h"
#include "tween/FloatTween.h"
#include "tween/JumpTween.h"
#include "tween/RotationTween.h"
#include "tween/TweenLua.h"
#include "tween/Vector3Tween.h"

namespace kiln::tween {

void RegisterTweenClassLua(kiln::lua::Registry& r) {
    // The setter lambdas return nothing, so unlike the C++ methods they cannot be chained from a
    // script. Kill has two forms; the one without an argument stops the tween where it is.
    kiln::lua::Class<Tween>(r, "Tween")
        .prop("duration", &Tween::Duration)
        .prop("elapsed", &Tween::Elapsed)
        .prop("progress", &Tween::Progress)
        .prop("isActive", &Tween::IsActive)
        .prop("isComplete", &Tween::IsComplete)
        .prop("id", &Tween::Id)
        .func(
            "SetId", +[](Tween& t, std::string id) { t.SetId(std::move(id)); })
        .func(
            "SetEase", +[](Tween& t, int ease) { t.SetEase(static_cast<Ease>(ease)); })
        .func(
            "SetUpdate", +[](Tween& t, bool unscaled) { t.SetUpdate(unscaled); })
        .func(
            "SetDelay", +[](Tween& t, float s) { t.SetDelay(s); })
        .func(
            "OnComplete",
            +[](Tween& t, kiln::lua::Delegate<void()> d) {
                // An empty delegate must clear the callback. Wrapped in a lambda it would make a
                // non-empty std::function, which passes the null check in Tween.cpp and then calls
                // an empty delegate.
                if (d)
                    t.OnComplete([d] { d(); });
                else
                    t.OnComplete(nullptr);
            })
        .func(
            "Kill", +[](Tween& t) { t.Kill(false); })
        .func(
            "Kill", +[](Tween& t, bool complete) { t.Kill(complete); })
        .func("Complete", &Tween::Complete);
    kiln::lua::Class<FloatTween>(r, "FloatTween").base<Tween>().prop("value", &FloatTween::Value);
    kiln::lua::Class<Vector3Tween>(r, "Vector3Tween")
        .base<Tween>()
        .prop("value", &Vector3Tween::Value);
    kiln::lua::Class<JumpTween>(r, "JumpTween").base<Tween>();
    kiln::lua::Class<RotationTween>(r, "RotationTween").base<Tween>();
}

}  // namespace kiln::tween
