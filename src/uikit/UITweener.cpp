/*
 * Drives a factor between 0 and 1 over time and hands a shaped copy of it to the derived class.
 * Update picks the clock and calls Advance, which uses up the delay, moves m_factor and calls
 * Sample; Sample applies the easing and calls OnUpdate. m_factor itself stays linear.
 */
#include "uikit/UITweener.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"

namespace kiln::uikit {

namespace {
constexpr float kPi = 3.14159265358979323846f;
// Four parabolas joined near 1, with low points of 0.75, 0.9375 and 0.984375 between the bounces;
// v = 1 gives about 1.
float Bounce(float v) {
    if (v < 0.363636f) return 7.5685f * v * v;
    if (v < 0.727272f) {
        v -= 0.545454f;
        return 7.5625f * v * v + 0.75f;
    }
    if (v < 0.90909f) {
        v -= 0.818181f;
        return 7.5625f * v * v + 0.9375f;
    }
    v -= 0.9545454f;
    return 7.5625f * v * v + 0.984375f;
}
}  // namespace

void UITweener::Play(bool forward) {
    m_direction = forward ? 1 : -1;
    // A negative value means the delay was not yet set. Once it has run out it stays 0, so
    // replaying does not wait again unless ResetToBeginning restores it.
    if (m_delayLeft < 0) m_delayLeft = delay;
    SetEnabled(true);
}

void UITweener::ResetToBeginning() {
    m_factor = m_direction > 0 ? 0.0f : 1.0f;
    m_delayLeft = delay;
}

void UITweener::Start() {
    m_started = true;
    if (m_delayLeft < 0) m_delayLeft = delay;
}

void UITweener::Update() {
    Advance(ignoreTimeScale ? kiln::engine::Time::UnscaledDeltaTime()
                            : kiln::engine::Time::DeltaTime());
}

void UITweener::Advance(float dt) {
    if (m_delayLeft > 0) {
        m_delayLeft -= dt;
        if (m_delayLeft > 0) return;
        // Time beyond the delay counts towards the tween: with 0.01 left and a step of 0.03, 0.02
        // is played.
        dt = -m_delayLeft;
    }
    m_delayLeft = 0;
    const float amount = duration > 0 ? dt / duration : 1.0f;
    m_factor += amount * m_direction;
    bool finished = false;
    if (style == Style::Loop) {
        // Wrapping keeps the overshoot: 1.25 becomes 0.25, and in reverse -0.25 becomes 0.75.
        if (m_factor > 1) m_factor -= std::floor(m_factor);
        if (m_factor < 0) m_factor += std::ceil(-m_factor);
    } else if (style == Style::PingPong) {
        if (m_factor > 1) {
            // The overshoot is reflected, so 1.2 becomes 0.8 on the way back.
            m_factor = 2 - m_factor;
            m_direction = -1;
        } else if (m_factor < 0) {
            m_factor = -m_factor;
            m_direction = 1;
        }
    } else if (m_factor >= 1 || m_factor <= 0) {
        m_factor = std::clamp(m_factor, 0.0f, 1.0f);
        finished = true;
    }
    Sample(m_factor, finished);
    if (finished) {
        // Switched off before the handlers run, so a handler that calls Play leaves the tween
        // enabled.
        SetEnabled(false);
        onFinished.Invoke("UITweener.onFinished");
    }
}

void UITweener::Sample(float factor, bool isFinished) {
    float v = std::clamp(factor, 0.0f, 1.0f);
    switch (method) {
        case Method::EaseIn:
            // Halfway, EaseIn gives about 0.29 and EaseOut about 0.71.
            v = 1 - std::sin(kPi / 2 * (1 - v));
            break;
        case Method::EaseOut:
            v = std::sin(kPi / 2 * v);
            break;
        case Method::EaseInOut:
            v = v - std::sin(v * 2 * kPi) / (2 * kPi);
            break;
        case Method::BounceIn:
            v = 1 - Bounce(1 - v);
            break;
        case Method::BounceOut:
            v = Bounce(v);
            break;
        case Method::Linear:
            break;
    }
    OnUpdate(v, isFinished);
}

}  // namespace kiln::uikit
