#pragma once

#include "engine/Component.h"

namespace kiln::lua {
class LuaState;
}

// The per-frame looper of one Lua client: raises the scripts' frame events by calling the
// global Lua functions "UpdateBeat" (each frame, after the frame's updates have begun),
// "LateUpdateBeat" (after each frame's updates) and "FixedUpdateBeat" (each physics step), each
// with the frame's scaled and unscaled delta time, when the scripts define them. A Lua error in
// an event is thrown to the frame driver, which logs it and carries on with the frame.
//
// The client adds it after the VM has started and stops it (Stop, then destroys it) before the
// VM closes. Main thread only.
class LuaLooper : public kiln::engine::Component {
public:
    void Run(kiln::lua::LuaState* state) { _state = state; }
    void Stop() { _state = nullptr; }

protected:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    void Raise(const char* event, float delta, float unscaledDelta);

    kiln::lua::LuaState* _state = nullptr;
};
