/*
 * Turns the component's frame callbacks into calls of global Lua functions, all through Raise,
 * which does nothing without an open VM or when the function is undefined.
 */
#include "luabridge/LuaLooper.h"

#include "engine/Time.h"
#include "luavm/Lua.h"

void LuaLooper::Update() {
    Raise("UpdateBeat", kiln::engine::Time::DeltaTime(), kiln::engine::Time::UnscaledDeltaTime());
}

void LuaLooper::LateUpdate() {
    Raise("LateUpdateBeat", kiln::engine::Time::DeltaTime(),
          kiln::engine::Time::UnscaledDeltaTime());
}

// Passes the fixed step twice, so handlers get the same two arguments as in the other events.
void LuaLooper::FixedUpdate() {
    Raise("FixedUpdateBeat", kiln::engine::Time::FixedDeltaTime(),
          kiln::engine::Time::FixedDeltaTime());
}

void LuaLooper::Raise(const char* event, float delta, float unscaledDelta) {
    if (_state == nullptr || !_state->IsOpen()) return;
    // Looked up each time: the scripts may define or replace the event at any time.
    if (kiln::lua::LuaFunction function = _state->GetFunction(event, false)) {
        function.Call(delta, unscaledDelta);
    }
}
