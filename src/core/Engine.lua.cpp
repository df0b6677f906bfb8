#include "core/Engine.h"

#include <cstdint>
#include <new>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/web/WebRequest.h"
#include "luavm/Lua.h"
#include "luavm/engine/EngineStacks.h"
#include "update/UpdateLua.h"

namespace {

using ActionFn = kiln::lua::Delegate<void()>;
using LogFn = kiln::lua::Delegate<void(std::string)>;
// The completion of a picture download: takes the finished request.
using PictureFn = kiln::lua::Delegate<void(kiln::engine::WebRequest*)>;

// A delegate that calls a Lua function; equal to every delegate of the same Lua function.
class LuaAction final : public Engine::ActionDelegate {
public:
    explicit LuaAction(ActionFn fn) : _fn(std::move(fn)) {}
    void Invoke() const override { _fn(); }
    bool Equals(const Engine::ActionDelegate& other) const override {
        auto* lua = dynamic_cast<const LuaAction*>(&other);
        return lua != nullptr && lua->_fn == _fn;
    }
    const ActionFn& Function() const { return _fn; }

private:
    ActionFn _fn;
};

class LuaLog final : public Engine::LogDelegate {
public:
    explicit LuaLog(LogFn fn) : _fn(std::move(fn)) {}
    void Invoke(const std::string& entry) const override { _fn(entry); }
    bool Equals(const Engine::LogDelegate& other) const override {
        auto* lua = dynamic_cast<const LuaLog*>(&other);
        return lua != nullptr && lua->_fn == _fn;
    }
    const LogFn& Function() const { return _fn; }

private:
    LogFn _fn;
};

Engine::OnActionDelegate Wrap(const ActionFn& fn) {
    if (!fn.IsAlive()) return nullptr;
    return std::make_shared<const LuaAction>(fn);
}

Engine::LogCallBack WrapLog(const LogFn& fn) {
    if (!fn.IsAlive()) return nullptr;
    return std::make_shared<const LuaLog>(fn);
}

// How the delegate lists reach Lua. An entry made from Lua goes back as its Lua function (or
// delegate); an entry the shell added itself goes as a callable userdata that holds it, so a
// list read by a script and written back keeps the shell's own entries.
template <class D, class Wrapper, class Fn>
struct DelegateEntry {
    static constexpr std::uint32_t kMagic = 0x4B454E54;
    std::uint32_t magic = kMagic;
    std::shared_ptr<const D> entry;

    static const char* MetaName() {
        if constexpr (std::is_same_v<D, Engine::ActionDelegate>)
            return "Engine.OnActionDelegate.entry";
        else
            return "Engine.LogCallBack.entry";
    }
    static DelegateEntry* From(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TUSERDATA || !lua_getmetatable(L, i)) return nullptr;
        luaL_getmetatable(L, MetaName());
        const bool same = lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 2);
        return same ? static_cast<DelegateEntry*>(lua_touserdata(L, i)) : nullptr;
    }
    static int Gc(lua_State* L) {
        static_cast<DelegateEntry*>(lua_touserdata(L, 1))->~DelegateEntry();
        return 0;
    }
    // Calls the entry; a C++ exception becomes a Lua error once the call's objects are gone.
    static int Call(lua_State* L) {
        const DelegateEntry* box = From(L, 1);
        bool failed = false;
        try {
            if constexpr (std::is_same_v<D, Engine::ActionDelegate>)
                box->entry->Invoke();
            else
                box->entry->Invoke(kiln::lua::Stack<std::string>::Get(L, 2));
        } catch (const std::exception& e) {
            lua_pushstring(L, e.what());
            failed = true;
        }
        if (failed) return lua_error(L);
        return 0;
    }
    static void Push(lua_State* L, const std::shared_ptr<const D>& d) {
        if (!d) {
            lua_pushnil(L);
            return;
        }
        if (auto* lua = dynamic_cast<const Wrapper*>(d.get())) {
            kiln::lua::Stack<Fn>::Push(L, lua->Function());
            return;
        }
        new (lua_newuserdata(L, sizeof(DelegateEntry))) DelegateEntry{kMagic, d};
        if (luaL_newmetatable(L, MetaName())) {
            lua_pushcfunction(L, &Gc);
            lua_setfield(L, -2, "__gc");
            lua_pushcfunction(L, &Call);
            lua_setfield(L, -2, "__call");
        }
        lua_setmetatable(L, -2);
    }
    static bool Is(lua_State* L, int i) {
        return From(L, i) || kiln::lua::Stack<Fn>::Is(L, i) || kiln::lua::DelegateBox::From(L, i);
    }
    static std::shared_ptr<const D> Get(lua_State* L, int i) {
        if (const DelegateEntry* box = From(L, i)) return box->entry;
        Fn fn = kiln::lua::Stack<Fn>::Get(L, i);
        if (!fn.IsAlive()) return nullptr;
        return std::make_shared<const Wrapper>(fn);
    }
};

using ActionEntry = DelegateEntry<Engine::ActionDelegate, LuaAction, ActionFn>;
using LogEntry = DelegateEntry<Engine::LogDelegate, LuaLog, LogFn>;

// The routine that `_DoAfter` builds, held unstarted until the script starts it on Engine.
class DelayedRoutine {
public:
    DelayedRoutine(Engine* host, kiln::engine::Routine routine)
        : _host(host), _routine(std::move(routine)) {}
    // Starts the routine on the Engine that built it; false when it was started before or
    // Engine is gone.
    bool Start() {
        Engine* host = _host.Get();
        if (!host || !_routine.IsValid()) return false;
        _started = host->StartRoutine(std::move(_routine));
        return true;
    }
    // Stops a started routine before it calls its action.
    void Stop() {
        if (Engine* host = _host.Get(); host && _started) host->StopRoutine(_started);
    }
    bool isStarted() const { return !_routine.IsValid(); }
    bool isDone() const { return isStarted() && _started.IsDone(); }

private:
    kiln::engine::Handle<Engine> _host;
    kiln::engine::Routine _routine;
    kiln::engine::RoutineHandle _started;
};

}  // namespace

template <>
struct kiln::lua::Stack<Engine::OnActionDelegate> {
    static ParamType Param() {
        return {ParamKind::Function, -1, nullptr, "Engine.OnActionDelegate"};
    }
    static bool Is(lua_State* L, int i) { return ActionEntry::Is(L, i); }
    static Engine::OnActionDelegate Get(lua_State* L, int i) { return ActionEntry::Get(L, i); }
    static void Push(lua_State* L, const Engine::OnActionDelegate& d) { ActionEntry::Push(L, d); }
};

template <>
struct kiln::lua::Stack<Engine::LogCallBack> {
    static ParamType Param() { return {ParamKind::Function, -1, nullptr, "Engine.LogCallBack"}; }
    static bool Is(lua_State* L, int i) { return LogEntry::Is(L, i); }
    static Engine::LogCallBack Get(lua_State* L, int i) { return LogEntry::Get(L, i); }
    static void Push(lua_State* L, const Engine::LogCallBack& d) { LogEntry::Push(L, d); }
};

void RegisterEngineLua(kiln::lua::Registry& registry) {
    // The loader that httpLoader gives and the request that downloadPicture hands over.
    Core::UpdateLua::RegisterHttpLoaderLua(registry);
    kiln::lua::Class<DelayedRoutine>(registry, "EngineRoutine")
        .func("Start", &DelayedRoutine::Start)
        .func("Stop", &DelayedRoutine::Stop)
        .prop("isStarted", &DelayedRoutine::isStarted)
        .prop("isDone", &DelayedRoutine::isDone);
    kiln::lua::Class<Engine> cls(registry, "Engine");
    // Engine is a component for the scripts (an HttpLoader target, say) when the engine's own
    // tables are registered first.
    if (registry.ByType(typeid(kiln::engine::Component))) cls.base<kiln::engine::Component>();
    cls.func("AddTickObject", &Engine::AddTickObject)
        .func("RemoveTickObject", &Engine::RemoveTickObject)
        .func("StartUp", &Engine::StartUp)
        .func("ReStartGame", &Engine::ReStartGame)
        .func("InitGame", &Engine::InitGame)
        .func(
            "ClearGame", +[](Engine* e) { e->ClearGame(Engine::kRunning); })
        .func(
            "ClearGame", +[](Engine* e, int state) { e->ClearGame(state); })
        .func(
            "DoAfter",
            +[](Engine* e, float seconds, ActionFn action) {
                e->DoAfter(seconds, [action] {
                    if (action.IsAlive()) action();
                });
            })
        .func(
            "_DoAfter",
            +[](Engine* e, float seconds, ActionFn action) {
                return std::make_shared<DelayedRoutine>(e, e->_DoAfter(seconds, [action] {
                    if (action.IsAlive()) action();
                }));
            })
        .func(
            "downloadPicture",
            +[](Engine* e, std::string url, std::string imgType, std::string savePath,
                PictureFn complete) {
                HttpLoader::HttpCallback callback;
                if (complete.IsAlive()) {
                    callback = [complete](kiln::engine::WebRequest& www) {
                        if (complete.IsAlive()) complete(&www);
                    };
                }
                e->downloadPicture(url, imgType, savePath, std::move(callback));
            })
        .func("AddContentToErrorLog", &Engine::AddContentToErrorLog)
        .func("GetLogError", &Engine::GetLogError)
        .func("ShowLogPanel", &Engine::ShowLogPanel)
        .func(
            "AddPauseDelegate", +[](Engine* e, ActionFn d) { e->AddPauseDelegate(Wrap(d)); })
        .func(
            "AddResumeDelegate", +[](Engine* e, ActionFn d) { e->AddResumeDelegate(Wrap(d)); })
        .func(
            "RemovePauseDelegate", +[](Engine* e, ActionFn d) { e->RemovePauseDelegate(Wrap(d)); })
        .func(
            "RemoveResumeDelegate",
            +[](Engine* e, ActionFn d) { e->RemoveResumeDelegate(Wrap(d)); })
        .func(
            "SetQuitCallback",
            +[](Engine* e, kiln::lua::LuaFunction f) { e->SetQuitCallback(std::move(f)); })
        .func(
            "SetPauseCallback",
            +[](Engine* e, kiln::lua::LuaFunction f) { e->SetPauseCallback(std::move(f)); })
        .func(
            "SetFocusCallback",
            +[](Engine* e, kiln::lua::LuaFunction f) { e->SetFocusCallback(std::move(f)); })
        .func("RemoveQuitWait", &Engine::RemoveQuitWait)
        .func(
            "AddQuitAction",
            +[](Engine* e, ActionFn action) {
                e->AddQuitAction([action] {
                    if (action.IsAlive()) action();
                });
            })
        .func("RemoveQuitAction", &Engine::RemoveQuitAction)
        .func(
            "Engine_OnActionDelegate", +[](ActionFn fn) { return fn; })
        .func(
            "Engine_LogCallBack", +[](LogFn fn) { return fn; })
        .func(
            "AddLogCallBack", +[](LogFn fn) { Engine::AddLogCallBack(WrapLog(fn)); })
        .func(
            "RemoveLogCallBack", +[](LogFn fn) { Engine::RemoveLogCallBack(WrapLog(fn)); })
        .prop("instance", &Engine::instance)
        .prop("isQuitting", &Engine::isQuitting)
        .prop("httpLoader", &Engine::httpLoader)
        .prop("strBuilder", &Engine::GetLogError, &Engine::SetLogError)
        .prop("mTimeScale", &Engine::mTimeScale, &Engine::SetTimeScale)
        .prop("_logPanel", &Engine::LogPanel, &Engine::SetLogPanel)
        .prop("_pauseDelegate", &Engine::PauseDelegates, &Engine::SetPauseDelegates)
        .prop("_resumeDelegate", &Engine::ResumeDelegates, &Engine::SetResumeDelegates)
        .prop("logCallBack", &Engine::LogCallBacks, &Engine::SetLogCallBacks)
        .var("remote_versionData", &Engine::remote_versionData)
        .var("isShowingExitPanel", &Engine::isShowingExitPanel)
        .var("isFirstLogin", &Engine::isFirstLogin);
}
