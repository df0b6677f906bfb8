#pragma once

#include <lua.hpp>

#include <memory>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "luavm/VmToken.h"

namespace kiln::lua {

// The per-frame looper: an engine component (registered as "LuaLooper") that raises the
// scripts' per-frame events and resumes the coroutine waits of one VM.
//
// The events are the global Lua objects `UpdateBeat`, `LateUpdateBeat` and `FixedUpdateBeat`
// (made by OpenBeats):
//   UpdateBeat:Add(func [, obj])     listeners are called as func(obj, dt), or func(dt)
//   UpdateBeat:Remove(func [, obj])  removes the first listener with that (func, obj)
//   UpdateBeat:Count(), UpdateBeat:Clear()
// Each frame: per fixed step FixedUpdateBeat (dt = the fixed delta) then the fixed-step waits;
// in Update, UpdateBeat (dt = the scaled frame delta) then the frame and seconds waits; in
// LateUpdate, LateUpdateBeat; at the end of the frame the end-of-frame waits. Listeners run in
// the order added; one added while an event is raised runs from the next raise on, one removed
// then is not called any more. A listener that raises a Lua error is logged as an exception
// with its Lua traceback; the other listeners and the frame go on.
class LuaLooper : public engine::Component {
public:
    LuaLooper() = default;

    // Registers the class in the engine's component registry as "LuaLooper".
    static void Register();
    // Creates the three global beat events in L (once per VM).
    static void OpenBeats(lua_State* L);

    // The VM whose events and waits this looper drives (it must have OpenBeats and
    // CoroutineWaits::Open). Without one, or once it closed, the looper does nothing.
    void SetState(lua_State* L);
    // Stops raising events and resuming waits for good.
    void Stop() { m_stopped = true; }
    bool IsRunning() const;

protected:
    void OnEnable() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    enum Beat { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 3 };
    static engine::Routine EndOfFrameLoop(LuaLooper* self);
    lua_State* State() const;
    void Fire(Beat beat, float deltaTime);
    void EndOfFrame();

    std::shared_ptr<VmToken> m_token;
    bool m_stopped = false;
    engine::RoutineHandle m_endOfFrame;
};

}  // namespace kiln::lua
