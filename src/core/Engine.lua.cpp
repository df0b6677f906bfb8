#include "core/Engine.h"

#include <typeinfo>

#include "engine/Component.h"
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

private:
    LogFn _fn;
};

Engine::OnActionDelegate Wrap(const ActionFn& fn) {
    if (!fn.IsAlive()) return nullptr;
    return std::make_shared<const LuaAction>(fn);
}

}  // namespace

void RegisterEngineLua(kiln::lua::Registry& registry) {
    // The loader that httpLoader gives and the request that downloadPicture hands over.
    Core::UpdateLua::RegisterHttpLoaderLua(registry);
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
            "AddLogCallBack",
            +[](LogFn fn) {
                if (fn.IsAlive()) Engine::AddLogCallBack(std::make_shared<const LuaLog>(fn));
            })
        .func(
            "RemoveLogCallBack",
            +[](LogFn fn) {
                if (fn.IsAlive()) Engine::RemoveLogCallBack(std::make_shared<const LuaLog>(fn));
            })
        .prop("instance", &Engine::instance)
        .prop("isQuitting", &Engine::isQuitting)
        .prop("httpLoader", &Engine::httpLoader)
        .prop("strBuilder", &Engine::GetLogError, &Engine::SetLogError)
        .prop("mTimeScale", &Engine::mTimeScale, &Engine::SetTimeScale)
        .var("remote_versionData", &Engine::remote_versionData)
        .var("isShowingExitPanel", &Engine::isShowingExitPanel)
        .var("isFirstLogin", &Engine::isFirstLogin);
}
