#pragma once

#include "engine/Component.h"
#include "uikit/UIHandlerList.h"

namespace kiln::uikit {

/// The toolkit's own small tweens (a component per animated value): a factor that runs from 0
/// to 1 (forward) or back (reverse) over `duration` seconds after `delay`, shaped by `method`,
/// once, in a loop or back and forth. `onFinished` runs when a `Once` tween reaches its end; the
/// component then switches itself off.
class UITweener : public kiln::engine::Component {
public:
    enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };
    enum class Style { Once, Loop, PingPong };

    float duration = 1;
    float delay = 0;
    Method method = Method::Linear;
    Style style = Style::Once;
    bool ignoreTimeScale = true;
    int tweenGroup = 0;
    UIHandlerList<> onFinished;

    float GetFactor() const { return m_factor; }
    bool IsForward() const { return m_direction > 0; }
    /// Plays forward or in reverse from where it is.
    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Toggle() { Play(m_direction < 0); }
    /// Back to the start of the current direction, without applying it.
    void ResetToBeginning();
    /// Applies the value at `factor` now.
    void Sample(float factor, bool isFinished);
    /// Steps by `dt` seconds (the frame does this in its update).
    void Advance(float dt);

protected:
    UITweener() = default;
    void Start() override;
    void Update() override;
    /// Applies the value for the shaped factor.
    virtual void OnUpdate(float factor, bool isFinished) = 0;

private:
    float m_factor = 0;
    int m_direction = 1;
    float m_delayLeft = -1;
    bool m_started = false;
};

}  // namespace kiln::uikit
