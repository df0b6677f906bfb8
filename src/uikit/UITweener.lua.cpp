/*
 * Registers the tween base class, its position and rotation tweens and UIPlayTween with Lua. The
 * two concrete tweens name UITweener as their base and add only their end points, a mode flag and
 * the current value, while UIPlayTween derives from Component and so binds its own group and
 * finish handlers.
 */
#include "uikit/UITweener.h"
#include "engine/SceneObject.h"
#include "uikit/TweenPosition.h"
#include "uikit/TweenRotation.h"
#include "uikit/UIKitLua.h"
#include "uikit/UILuaSupport.h"
#include "uikit/UIPlayTween.h"

namespace kiln::uikit {

void RegisterUITweenerLua(kiln::lua::Registry& r) {
    kiln::lua::Class<UITweener> tw(r, "UITweener");
    // tweenFactor has no setter: Play and its variants move the factor over time, and Sample
    // applies a value without storing it. Calling Sample with isFinished set passes the flag to
    // OnUpdate but does not run onFinished.
    tw.base<kiln::engine::Component>()
        .var("duration", &UITweener::duration)
        .var("delay", &UITweener::delay)
        .var("tweenGroup", &UITweener::tweenGroup)
        .var("ignoreTimeScale", &UITweener::ignoreTimeScale)
        .prop("tweenFactor", &UITweener::GetFactor)
        .func("Play", &UITweener::Play)
        .func("PlayForward", &UITweener::PlayForward)
        .func("PlayReverse", &UITweener::PlayReverse)
        .func("Toggle", &UITweener::Toggle)
        .func("ResetToBeginning", &UITweener::ResetToBeginning)
        .func("Sample", &UITweener::Sample);
    // The handler functions are added to the same class object, which is why this binding and the
    // one for UIPlayTween are named variables and the two between them are temporaries.
    AddHandlerFunctions<&UITweener::onFinished>(tw, "Finished");
    kiln::lua::Class<TweenPosition>(r, "TweenPosition")
        .base<UITweener>()
        .var("from", &TweenPosition::from)
        .var("to", &TweenPosition::to)
        .var("worldSpace", &TweenPosition::worldSpace)
        .prop("value", &TweenPosition::GetValue, &TweenPosition::SetValue);
    kiln::lua::Class<TweenRotation>(r, "TweenRotation")
        .base<UITweener>()
        .var("from", &TweenRotation::from)
        .var("to", &TweenRotation::to)
        .var("quaternionLerp", &TweenRotation::quaternionLerp)
        .prop("value", &TweenRotation::GetValue, &TweenRotation::SetValue);
    kiln::lua::Class<UIPlayTween> play(r, "UIPlayTween");
    play.base<kiln::engine::Component>()
        .prop("tweenTarget", &UIPlayTween::GetTweenTarget, &UIPlayTween::SetTweenTarget)
        .var("includeChildren", &UIPlayTween::includeChildren)
        .var("resetOnPlay", &UIPlayTween::resetOnPlay)
        .var("tweenGroup", &UIPlayTween::tweenGroup)
        .func("Play", &UIPlayTween::Play);
    AddHandlerFunctions<&UIPlayTween::onFinished>(play, "Finished");
}

}  // namespace kiln::uikit
