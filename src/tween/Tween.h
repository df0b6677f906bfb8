#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Handle.h"
#include "engine/Object.h"
#include "tween/Easing.h"

namespace kiln::tween {

/// One running tween: a change from a start to an end over `duration` seconds, shaped by an
/// easing curve, stepped by `TweenManager` once per frame on the engine's scaled time (or on
/// unscaled time, `SetUpdate(true)`).
///
/// A tween with a target (the transform or component it moves) stops silently, with no
/// callbacks, once that target is destroyed. `onComplete` runs once, when the tween reaches its
/// end or is completed early; a killed tween never completes. Callback exceptions are logged
/// and the tween goes on (or ends, at its end).
class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    float Duration() const { return m_duration; }
    float Elapsed() const { return m_elapsed; }
    /// Elapsed over duration, 0..1 (1 for a tween of no duration once started).
    float Progress() const;
    bool IsActive() const { return m_active; }
    bool IsComplete() const { return m_complete; }
    bool IsPlaying() const { return m_active && !m_paused; }

    Tween& SetEase(Ease ease) {
        m_ease = ease;
        return *this;
    }
    Ease GetEase() const { return m_ease; }
    Tween& SetId(std::string id) {
        m_id = std::move(id);
        return *this;
    }
    const std::string& Id() const { return m_id; }
    /// true: unscaled time (runs at time scale 0); false (default): scaled time.
    Tween& SetUpdate(bool unscaledTime) {
        m_unscaled = unscaledTime;
        return *this;
    }
    bool IsUnscaled() const { return m_unscaled; }
    Tween& SetDelay(float seconds) {
        m_delay = seconds > 0 ? seconds : 0;
        return *this;
    }
    Tween& OnComplete(std::function<void()> fn) {
        m_onComplete = std::move(fn);
        return *this;
    }
    Tween& OnUpdate(std::function<void()> fn) {
        m_onUpdate = std::move(fn);
        return *this;
    }
    Tween& Pause() {
        m_paused = true;
        return *this;
    }
    Tween& Play() {
        m_paused = false;
        return *this;
    }

    /// The object the tween moves (nullptr for a value tween or once it is gone).
    kiln::engine::Object* Target() const { return m_target.Get(); }
    bool HasTarget() const { return m_hasTarget; }

    /// Ends the tween; with `complete` it first jumps to its end and runs `onComplete`.
    void Kill(bool complete = false);
    /// Jumps to the end and completes now.
    void Complete();
    /// Advances by `dt` seconds (the manager calls this).
    void Step(float dt);

protected:
    Tween(kiln::engine::Object* target, float duration);
    /// Reads the start values, at the first step after the delay.
    virtual void Begin() {}
    /// Applies the eased progress (0..1, possibly beyond for overshooting curves) and the raw
    /// progress.
    virtual void Apply(float eased, float raw) = 0;

private:
    bool TargetGone() const { return m_hasTarget && !m_target; }
    void Finish();

    kiln::engine::Handle<kiln::engine::Object> m_target;
    bool m_hasTarget = false;
    float m_duration;
    float m_elapsed = 0;
    float m_delay = 0;
    float m_delayElapsed = 0;
    Ease m_ease = Easing::kDefault;
    std::string m_id;
    bool m_unscaled = false;
    bool m_active = true;
    bool m_complete = false;
    bool m_started = false;
    bool m_paused = false;
    std::function<void()> m_onComplete;
    std::function<void()> m_onUpdate;
};

}  // namespace kiln::tween
