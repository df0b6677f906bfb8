#pragma once

#include <lua.hpp>

#include <vector>

namespace kiln::lua {

// Waits for Lua coroutines, resumed on the main thread by the per-frame looper (LuaLooper).
//
// Lua functions added to the `coroutine` table:
//   coroutine.start(f, ...)         runs f(...) as a new coroutine up to its first wait and
//                                   returns the coroutine; an error is logged as an exception
//   coroutine.wait(seconds)         resumes once `seconds` of scaled time have passed (frozen
//                                   while the time scale is 0), never in the same frame
//   coroutine.step([frames])        resumes `frames` (default 1) frames later, after Update
//   coroutine.waitforendofframe()   resumes at the end of this frame (the next one when called
//                                   during the end-of-frame pass)
//   coroutine.waitforfixedupdate()  resumes after the next fixed step
//   coroutine.stop(co)              a waiting coroutine is never resumed again
// The waits must be called inside a coroutine (otherwise a Lua error). A resumed coroutine that
// raises is logged through the engine log as an exception with its Lua traceback. The scheduler
// belongs to its VM and is freed with it.
class CoroutineWaits {
public:
    // Installs the functions and the scheduler of L (once; a second call does nothing).
    static void Open(lua_State* L);
    // The scheduler of L, or null when Open has not run.
    static CoroutineWaits* From(lua_State* L);

    // The looper's passes. A fixed pass is BeginFixedStep, the beat, then ResumeFixedStep.
    void BeginFixedStep() { ++m_fixedStep; }
    void ResumeFixedStep();
    void ResumeFrame();
    void ResumeEndOfFrame();

    // Coroutines waiting now.
    int WaitingCount() const { return static_cast<int>(m_waiting.size()); }

private:
    enum class Kind { Seconds, Frames, EndOfFrame, FixedStep };
    struct Entry {
        lua_State* thread = nullptr;
        int ref = LUA_NOREF;  // keeps the coroutine alive while it waits
        Kind kind = Kind::Frames;
        double until = 0.0;  // Seconds: scaled time; Frames: frame count
        int frame = 0;       // frame count when the wait began
        long step = 0;       // FixedStep: fixed-step count when the wait began
        bool inEndPass = false;
        bool stopped = false;
    };

    explicit CoroutineWaits(lua_State* main) : m_main(main) {}

    template <class Due>
    void ResumeDue(Due&& due);
    void Resume(Entry& entry);
    void Add(lua_State* co, Kind kind, double until);
    void Stop(lua_State* co);

    static int Gc(lua_State* L);
    static int Start(lua_State* L);
    static int WaitSeconds(lua_State* L);
    static int Step(lua_State* L);
    static int WaitEndOfFrame(lua_State* L);
    static int WaitFixedUpdate(lua_State* L);
    static int StopCo(lua_State* L);
    static int Suspend(lua_State* L, Kind kind, double until);

    lua_State* m_main;
    std::vector<Entry> m_waiting;
    std::vector<Entry>* m_batch = nullptr;  // the entries being resumed now
    long m_fixedStep = 0;
    bool m_inEndPass = false;
};

}  // namespace kiln::lua
