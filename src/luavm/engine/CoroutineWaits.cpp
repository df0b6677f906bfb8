/*
 * Parks suspended Lua coroutines in a list and resumes them when a looper pass finds them due. A
 * wait function goes through Suspend, which records the coroutine with Add and yields; later a
 * pass filters m_waiting by its own condition in ResumeDue, and Resume continues the coroutine,
 * which may wait again and so re-enter the list. BeginFixedStep must run before ResumeFixedStep,
 * since a fixed wait is due only after the step counter has moved on.
 */
#include "luavm/engine/CoroutineWaits.h"

#include <new>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/Time.h"
#include "luavm/ScriptErrors.h"

namespace kiln::lua {
namespace {

char g_schedulerKey;

// Logs the error on top of `co`'s stack with the coroutine's traceback, as an exception, and
// counts it as a script error of the resume `scope`.
void ReportError(lua_State* L, lua_State* co, ScriptErrors::CallScope& scope) {
    std::string message;
    size_t len = 0;
    // A table or nil as error value gives null here, so the message names its type instead. Using
    // the length keeps embedded zero bytes.
    if (const char* s = lua_tolstring(co, -1, &len))
        message.assign(s, len);
    else
        message = std::string("(error object is a ") + luaL_typename(co, -1) + " value)";
    luaL_traceback(L, co, nullptr, 0);
    std::string traceback = lua_tostring(L, -1);
    lua_pop(L, 1);
    lua_settop(co, 0);
    scope.Failed(message);
    engine::Log::Write(engine::LogType::Exception, message, traceback);
}

CoroutineWaits* Self(lua_State* L) {
    return static_cast<CoroutineWaits*>(lua_touserdata(L, lua_upvalueindex(1)));
}

}  // namespace

void CoroutineWaits::Open(lua_State* L) {
    // A second scheduler would take over the registry key and drop the first one's waiting
    // coroutines.
    if (From(L)) return;
    lua_State* main = L;
    lua_pushlightuserdata(L, &g_schedulerKey);
    // Lua owns this memory and the registry entry keeps it alive, so __gc runs just the
    // destructor, which frees the vector.
    void* memory = lua_newuserdata(L, sizeof(CoroutineWaits));
    auto* self = new (memory) CoroutineWaits(main);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &CoroutineWaits::Gc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_getglobal(L, "coroutine");
    const luaL_Reg functions[] = {{"start", &CoroutineWaits::Start},
                                  {"wait", &CoroutineWaits::WaitSeconds},
                                  {"step", &CoroutineWaits::Step},
                                  {"waitforendofframe", &CoroutineWaits::WaitEndOfFrame},
                                  {"waitforfixedupdate", &CoroutineWaits::WaitFixedUpdate},
                                  {"stop", &CoroutineWaits::StopCo}};
    for (const luaL_Reg& f : functions) {
        lua_pushlightuserdata(L, self);
        lua_pushcclosure(L, f.func, 1);
        lua_setfield(L, -2, f.name);
    }
    lua_pop(L, 1);
}

CoroutineWaits* CoroutineWaits::From(lua_State* L) {
    lua_pushlightuserdata(L, &g_schedulerKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* self = static_cast<CoroutineWaits*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return self;
}

int CoroutineWaits::Gc(lua_State* L) {
    // The VM is closing: its references go with it, so none is released here.
    static_cast<CoroutineWaits*>(lua_touserdata(L, 1))->~CoroutineWaits();
    return 0;
}

void CoroutineWaits::Add(lua_State* co, Kind kind, double until) {
    Entry e;
    e.thread = co;
    lua_pushthread(co);
    e.ref = luaL_ref(co, LUA_REGISTRYINDEX);
    e.kind = kind;
    e.until = until;
    e.frame = engine::Time::FrameCount();
    e.step = m_fixedStep;
    e.inEndPass = m_inEndPass;
    m_waiting.push_back(e);
}

// ResumeDue has already taken the running batch out of m_waiting, so its entries are only flagged
// here; ResumeDue releases their references.
void CoroutineWaits::Stop(lua_State* co) {
    std::erase_if(m_waiting, [&](const Entry& e) {
        if (e.thread != co) return false;
        luaL_unref(m_main, LUA_REGISTRYINDEX, e.ref);
        return true;
    });
    if (m_batch)
        for (Entry& e : *m_batch)
            if (e.thread == co) e.stopped = true;
}

void CoroutineWaits::Resume(Entry& entry) {
    lua_State* co = entry.thread;
    // Only a coroutine still suspended (not resumed by someone else meanwhile) goes on.
    if (lua_status(co) != LUA_YIELD) return;
    ScriptErrors::CallScope scope;
    int status = lua_resume(co, 0);
    if (status == 0)
        lua_settop(co, 0);
    else if (status != LUA_YIELD)
        ReportError(m_main, co, scope);
}

// Due entries are taken out before the first resume, because resumed code may call Add or Stop and
// change m_waiting. They run in the order their waits began.
template <class Due>
void CoroutineWaits::ResumeDue(Due&& due) {
    std::vector<Entry> batch;
    std::erase_if(m_waiting, [&](const Entry& e) {
        if (!due(e)) return false;
        batch.push_back(e);
        return true;
    });
    if (batch.empty()) return;
    std::vector<Entry>* outer = std::exchange(m_batch, &batch);
    for (Entry& e : batch) {
        if (!e.stopped) Resume(e);
        // Released after the resume, so the coroutine cannot be collected while it runs; stopped
        // entries are released here too.
        luaL_unref(m_main, LUA_REGISTRYINDEX, e.ref);
    }
    m_batch = outer;
}

void CoroutineWaits::ResumeFixedStep() {
    long step = m_fixedStep;
    // A wait begun at step 5 is skipped while the counter is 5 and resumes once it reaches 6.
    ResumeDue([step](const Entry& e) { return e.kind == Kind::FixedStep && e.step < step; });
}

void CoroutineWaits::ResumeFrame() {
    int frame = engine::Time::FrameCount();
    double now = engine::Time::TimeSinceStart();
    // With step(2) in frame 10, until is 12. A wait(0) in frame 10 is already due by time but
    // resumes in frame 11.
    ResumeDue([frame, now](const Entry& e) {
        if (e.kind == Kind::Frames) return frame >= e.until;
        if (e.kind == Kind::Seconds) return frame > e.frame && now >= e.until;
        return false;
    });
}

void CoroutineWaits::ResumeEndOfFrame() {
    int frame = engine::Time::FrameCount();
    m_inEndPass = true;
    // A wait begun in frame 10 before the pass is due in frame 10; one begun during the pass
    // carries inEndPass and is due from frame 11.
    ResumeDue([frame](const Entry& e) {
        return e.kind == Kind::EndOfFrame &&
               (e.frame < frame || (e.frame == frame && !e.inEndPass));
    });
    m_inEndPass = false;
}

int CoroutineWaits::Suspend(lua_State* L, Kind kind, double until) {
    // lua_pushthread returns 1 for the main thread, which cannot yield. Add must come before
    // lua_yield, whose result has to be returned directly.
    if (lua_pushthread(L)) {
        lua_pop(L, 1);
        return luaL_error(L, "coroutine waits must be called inside a coroutine");
    }
    lua_pop(L, 1);
    Self(L)->Add(L, kind, until);
    return lua_yield(L, 0);
}

int CoroutineWaits::Start(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    int n = lua_gettop(L);
    lua_State* co = lua_newthread(L);
    // For start(f, 1, 2), n is 3: f and both arguments are copied to co, which is resumed with n -
    // 1 = 2 arguments. The new thread stays on top of L as the result.
    for (int i = 1; i <= n; ++i) lua_pushvalue(L, i);
    lua_xmove(L, co, n);
    ScriptErrors::CallScope scope;
    int status = lua_resume(co, n - 1);
    if (status == 0)
        lua_settop(co, 0);
    else if (status != LUA_YIELD)
        ReportError(L, co, scope);
    return 1;
}

int CoroutineWaits::WaitSeconds(lua_State* L) {
    double seconds = luaL_checknumber(L, 1);
    return Suspend(L, Kind::Seconds, engine::Time::TimeSinceStart() + seconds);
}

int CoroutineWaits::Step(lua_State* L) {
    lua_Integer frames = luaL_optinteger(L, 1, 1);
    if (frames < 1) frames = 1;
    return Suspend(L, Kind::Frames, static_cast<double>(engine::Time::FrameCount()) + frames);
}

int CoroutineWaits::WaitEndOfFrame(lua_State* L) {
    return Suspend(L, Kind::EndOfFrame, 0.0);
}

int CoroutineWaits::WaitFixedUpdate(lua_State* L) {
    return Suspend(L, Kind::FixedStep, 0.0);
}

int CoroutineWaits::StopCo(lua_State* L) {
    if (lua_type(L, 1) == LUA_TTHREAD) Self(L)->Stop(lua_tothread(L, 1));
    return 0;
}

}  // namespace kiln::lua
