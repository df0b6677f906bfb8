/*
 * Starts a target object's tweens when a UI event, or enabling the component, matches `trigger`.
 * The event methods turn the event into a forward or backward request; `Play` then finds the
 * target, filters its tweens by group, works out a direction for each and starts it. A running
 * count, lowered by the tweens' finish handlers, decides when the component's own `onFinished`
 * runs.
 */
#include "uikit/UIPlayTween.h"

#include "engine/ComponentRegistry.h"
#include "uikit/UITools.h"
#include "uikit/UITweener.h"

namespace kiln::uikit {

// Resolves the path on first need and caches the result, hence the mutable handle. A path that
// does not resolve is tried again on the next call, and meanwhile the component's own object is
// the target.
kiln::engine::SceneObject* UIPlayTween::GetTweenTarget() const {
    if (!m_target && !tweenTargetPath.empty())
        if (auto* o = UITools::ResolvePath(this, tweenTargetPath))
            m_target = o->GetHandle<kiln::engine::SceneObject>();
    return m_target ? m_target.Get() : GetSceneObject();
}

void UIPlayTween::SetTweenTarget(kiln::engine::SceneObject* target) {
    // Null empties the handle, so a path that is set gets resolved again on the next use.
    m_target = target ? target->GetHandle<kiln::engine::SceneObject>() : nullptr;
}

void UIPlayTween::Play(bool forward) {
    kiln::engine::SceneObject* target = GetTweenTarget();
    if (!target) return;
    std::vector<UITweener*> tweens = includeChildren
                                         ? target->GetComponentsInChildren<UITweener>(true)
                                         : target->GetComponents<UITweener>();
    int started = 0;
    const auto self = GetHandle<UIPlayTween>();
    for (UITweener* tw : tweens) {
        if (tweenGroup != 0 && tw->tweenGroup != tweenGroup) continue;
        bool dir = forward;
        // Toggle ignores `forward`: a tween going forward with a factor above 0 turns back, any
        // other goes forward. This must be read before the reset below, which could change the
        // answer.
        if (playDirection == Direction::Toggle) dir = !tw->IsForward() || tw->GetFactor() <= 0;
        if (playDirection == Direction::Reverse) dir = !forward;
        if (resetOnPlay) tw->ResetToBeginning();
        tw->Play(dir);
        ++started;
        // Captures a handle instead of `this`, so a tween that finishes after this component is
        // gone finds null and does nothing.
        tw->onFinished.Add([self] {
            if (UIPlayTween* p = self.Get())
                if (--p->m_running == 0) p->onFinished.Invoke("UIPlayTween.onFinished");
        });
    }
    m_running += started;
}

void UIPlayTween::OnEnable() {
    if (trigger == Trigger::OnActivate) Play(true);
}

void UIPlayTween::OnClick() {
    if (trigger == Trigger::OnClick) Play(true);
}

void UIPlayTween::OnDoubleClick() {
    if (trigger == Trigger::OnDoubleClick) Play(true);
}

void UIPlayTween::OnHover(bool over) {
    // Plain `OnHover` asks for forward on entry and backward on exit; the True and False variants
    // ask for forward on their one edge.
    if (trigger == Trigger::OnHover || (trigger == Trigger::OnHoverTrue && over) ||
        (trigger == Trigger::OnHoverFalse && !over))
        Play(trigger == Trigger::OnHover ? over : true);
}

void UIPlayTween::OnPress(bool pressed) {
    if (trigger == Trigger::OnPress || (trigger == Trigger::OnPressTrue && pressed) ||
        (trigger == Trigger::OnPressFalse && !pressed))
        Play(trigger == Trigger::OnPress ? pressed : true);
}

void UIPlayTween::OnSelect(bool selected) {
    if (trigger == Trigger::OnSelect) Play(selected);
}

void UIPlayTween::Register() {
    using nlohmann::json;
    kiln::engine::ComponentRegistry::Register<UIPlayTween>("UIPlayTween")
        .Field("tweenTarget", &UIPlayTween::tweenTargetPath)
        .Field("includeChildren", &UIPlayTween::includeChildren)
        .Field("resetOnPlay", &UIPlayTween::resetOnPlay)
        .Field("tweenGroup", &UIPlayTween::tweenGroup)
        .Field(
            "trigger",
            [](UIPlayTween& p, const json& j) { p.trigger = static_cast<Trigger>(j.get<int>()); },
            [](const UIPlayTween& p) { return json(static_cast<int>(p.trigger)); })
        .Field(
            "playDirection",
            [](UIPlayTween& p, const json& j) {
                p.playDirection = static_cast<Direction>(j.get<int>());
            },
            [](const UIPlayTween& p) { return json(static_cast<int>(p.playDirection)); });
}

}  // namespace kiln::uikit
