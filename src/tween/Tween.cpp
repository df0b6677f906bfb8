/*
 * Runs the life of a tween: wait out the delay, call Begin once, then Apply on each step until the
 * duration is used up, then Finish. Complete takes the same path in one jump. Both hold a
 * reference to the tween while callbacks run and recheck m_active afterwards, since a callback may
 * kill it.
 */
#include "tween/Tween.h"

#include <algorithm>

#include "engine/Log.h"

namespace kiln::tween {

namespace {
// Keeps an exception from a user callback from escaping into the manager's loop, where it would
// cut off the other tweens' steps.
void Call(const std::function<void()>& fn, const char* where) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        kiln::engine::Log::Exception(e.what(), where);
    } catch (...) {
        kiln::engine::Log::Exception("unknown exception", where);
    }
}
}  // namespace

Tween::Tween(kiln::engine::Object* target, float duration)
    : m_target(target ? target->GetHandle<kiln::engine::Object>() : nullptr),
      m_hasTarget(target != nullptr),
      m_duration(duration > 0 ? duration : 0) {}

float Tween::Progress() const {
    // Avoids dividing by zero; a tween without duration goes from 0 to 1 as soon as it starts.
    if (m_duration <= 0) return m_started ? 1.0f : 0.0f;
    return std::clamp(m_elapsed / m_duration, 0.0f, 1.0f);
}

void Tween::Step(float dt) {
    if (!m_active || m_paused) return;
    if (TargetGone()) {
        m_active = false;
        return;
    }
    if (m_delayElapsed < m_delay) {
        m_delayElapsed += dt;
        if (m_delayElapsed < m_delay) return;
        // Carries the time beyond the delay into the tween: delay 0.5, waited 0.4, dt 0.2 leaves
        // 0.1 to advance.
        dt = m_delayElapsed - m_delay;
    }
    auto self = shared_from_this();  // callbacks may drop the last outside reference
    if (!m_started) {
        m_started = true;
        Begin();
    }
    m_elapsed = std::min(m_elapsed + std::max(dt, 0.0f), m_duration);
    const float raw = Progress();
    // The end bypasses the easing curve, so the final value is exact.
    Apply(raw >= 1 ? 1.0f : Easing::Evaluate(m_ease, raw), raw);
    Call(m_onUpdate, "Tween.onUpdate");
    if (m_active && raw >= 1) Finish();
}

void Tween::Finish() {
    // Cleared before the callback, so Kill or Complete called from onComplete returns at once and
    // cannot run it twice.
    m_active = false;
    m_complete = true;
    Call(m_onComplete, "Tween.onComplete");
}

void Tween::Complete() {
    if (!m_active) return;
    if (TargetGone()) {
        m_active = false;
        return;
    }
    auto self = shared_from_this();
    // Completing during the delay still needs the start values, so Begin runs here and the rest of
    // the delay is skipped.
    if (!m_started) {
        m_started = true;
        Begin();
    }
    m_elapsed = m_duration;
    Apply(1.0f, 1.0f);
    Call(m_onUpdate, "Tween.onUpdate");
    if (m_active) Finish();
}

void Tween::Kill(bool complete) {
    if (!m_active) return;
    if (complete)
        Complete();
    else
        m_active = false;
}

}  // namespace kiln::tween
