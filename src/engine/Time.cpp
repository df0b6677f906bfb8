/*
 * Advances the game clocks once per BeginFrame and answers queries from the shared g_time. Scaled,
 * unscaled and real time add up separately.
 */
#include "engine/Time.h"

#include <algorithm>

namespace kiln::engine {

namespace {
struct State {
    float delta = 0.0f;
    float unscaledDelta = 0.0f;
    float scale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    int frameCount = 0;
    float fixedDelta = 0.02f;
    bool inFixedStep = false;
};
State g_time;
}  // namespace

float Time::DeltaTime() {
    // Inside a fixed step callers get the fixed length, unaffected by the time scale.
    return g_time.inFixedStep ? g_time.fixedDelta : g_time.delta;
}
float Time::UnscaledDeltaTime() {
    return g_time.unscaledDelta;
}
float Time::TimeScale() {
    return g_time.scale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, which stops scaled time but not the other clocks.
    g_time.scale = std::max(0.0f, scale);
}
double Time::TimeSinceStart() {
    return g_time.time;
}
double Time::UnscaledTime() {
    return g_time.unscaledTime;
}
double Time::RealtimeSinceStartup() {
    return g_time.realtime;
}
int Time::FrameCount() {
    return g_time.frameCount;
}
float Time::FixedDeltaTime() {
    return g_time.fixedDelta;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Zero and negative steps are ignored and the old value stays.
    if (seconds > 0.0f) g_time.fixedDelta = seconds;
}

void Time::Reset() {
    g_time = State{};
}

void Time::BeginFrame(float unscaledDelta, double realDelta) {
    unscaledDelta = std::max(0.0f, unscaledDelta);
    g_time.unscaledDelta = unscaledDelta;
    // At scale 0.5 a frame of 0.5 s adds 0.25 to time and 0.5 to unscaledTime. A new scale counts
    // from the next frame.
    g_time.delta = unscaledDelta * g_time.scale;
    g_time.time += g_time.delta;
    g_time.unscaledTime += unscaledDelta;
    g_time.realtime += std::max(0.0, realDelta);
    ++g_time.frameCount;
}

void Time::SetInFixedStep(bool inFixedStep) {
    g_time.inFixedStep = inFixedStep;
}

}  // namespace kiln::engine
