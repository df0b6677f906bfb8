#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "uikit/IUIEventHandler.h"
#include "uikit/UIHandlerList.h"

namespace kiln::uikit {

/// Plays the toolkit tweens (`UITweener`s) of a target object when a UI event of its own
/// object happens (`trigger`), in `playDirection`; with `includeChildren` also those below the
/// target; `tweenGroup` picks tweens of that group only (0: all). `onFinished` runs when the
/// last of the started tweens finished.
class UIPlayTween : public kiln::engine::Component, public IUIEventHandler {
public:
    enum class Trigger {
        OnClick,
        OnHover,
        OnPress,
        OnHoverTrue,
        OnHoverFalse,
        OnPressTrue,
        OnPressFalse,
        OnSelect,
        OnDoubleClick,
        OnActivate
    };
    enum class Direction { Reverse = -1, Toggle = 0, Forward = 1 };

    UIPlayTween() = default;

    Trigger trigger = Trigger::OnClick;
    Direction playDirection = Direction::Forward;
    bool includeChildren = false;
    bool resetOnPlay = false;
    int tweenGroup = 0;
    std::string tweenTargetPath;
    kiln::engine::SceneObject* GetTweenTarget() const;
    void SetTweenTarget(kiln::engine::SceneObject* target);
    UIHandlerList<> onFinished;

    /// Plays the target's tweens forward (true) or reversed.
    void Play(bool forward);

    void OnClick() override;
    void OnDoubleClick() override;
    void OnHover(bool over) override;
    void OnPress(bool pressed) override;
    void OnSelect(bool selected) override;

    static void Register();

protected:
    void OnEnable() override;

private:
    mutable kiln::engine::Handle<kiln::engine::SceneObject> m_target;
    int m_running = 0;
};

}  // namespace kiln::uikit
