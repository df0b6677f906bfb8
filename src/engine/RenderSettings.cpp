/*
 * Keeps the fog values in one function-local static, built on first use, that the getters and
 * setters all reach through `State()`. Each setter stores its value as given and leaves the other
 * fields alone.
 */
#include "engine/RenderSettings.h"

namespace kiln::engine {

namespace {

struct FogState {
    bool on = false;
    FogMode mode = FogMode::ExponentialSquared;
    Color color{0.5f, 0.5f, 0.5f, 1.0f};
    float start = 0.0f;
    float end = 300.0f;
};

FogState& State() {
    static FogState state;
    return state;
}

}  // namespace

bool RenderSettings::Fog() {
    return State().on;
}
void RenderSettings::SetFog(bool on) {
    State().on = on;
}
FogMode RenderSettings::GetFogMode() {
    return State().mode;
}
void RenderSettings::SetFogMode(FogMode mode) {
    State().mode = mode;
}
Color RenderSettings::FogColor() {
    return State().color;
}
void RenderSettings::SetFogColor(const Color& color) {
    State().color = color;
}
float RenderSettings::FogStartDistance() {
    return State().start;
}
void RenderSettings::SetFogStartDistance(float distance) {
    State().start = distance;
}
float RenderSettings::FogEndDistance() {
    return State().end;
}
void RenderSettings::SetFogEndDistance(float distance) {
    State().end = distance;
}

void RenderSettings::Reset() {
    // A fresh `FogState` takes its values from the member initialisers, so the defaults live only
    // there and a new field needs an initialiser to be reset.
    State() = FogState{};
}

}  // namespace kiln::engine
