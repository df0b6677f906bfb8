// Lua registration of the update front end (global class "AssetsBehaviour").
#include "core/AssetsBehaviour.h"

#include <cstdint>
#include <string>

#include "luabridge/ShellLua.h"
#include "luavm/Lua.h"

namespace {

using ActionFn = kiln::lua::Delegate<void()>;
using IntFn = kiln::lua::Delegate<void(std::int32_t)>;
using ProcessFn = kiln::lua::Delegate<void(std::int32_t, std::int32_t)>;
using ErrorFn = kiln::lua::Delegate<void(std::int32_t, std::string)>;

// Turns a script's delegate into the callback type AssetsBehaviour takes. A delegate that is
// already dead becomes nullptr, so the receiver gets an empty callback it can test for instead of
// a callable that silently does nothing.
AssetsBehaviour::Action Action(const ActionFn& fn) {
    if (!fn.IsAlive()) return nullptr;
    return [fn] {
        // The lambda holds its own copy of the delegate and may run long after the registering
        // call, so liveness is checked again here. A delegate that has died in between makes the
        // call a no-op.
        if (fn.IsAlive()) fn();
    };
}
AssetsBehaviour::IntFn Int(const IntFn& fn) {
    if (!fn.IsAlive()) return nullptr;
    return [fn](std::int32_t n) {
        if (fn.IsAlive()) fn(n);
    };
}
// Same double check as Action, with both counters passed through in the order they arrive.
AssetsBehaviour::ProcessFn Process(const ProcessFn& fn) {
    if (!fn.IsAlive()) return nullptr;
    return [fn](std::int32_t cur, std::int32_t total) {
        if (fn.IsAlive()) fn(cur, total);
    };
}
// The text arrives by const reference, but the delegate's signature takes a std::string by value,
// so the script side gets its own copy.
AssetsBehaviour::ErrorFn Error(const ErrorFn& fn) {
    if (!fn.IsAlive()) return nullptr;
    return [fn](std::int32_t type, const std::string& text) {
        if (fn.IsAlive()) fn(type, text);
    };
}

}  // namespace

// Methods with plain parameters are bound by member pointer. Those that take callbacks go through
// captureless lambdas, turned into function pointers by the unary plus, which convert each
// delegate first. The quoted strings are the names scripts use, so changing one, even its odd
// spelling, breaks callers.
void ShellLua::RegisterAssetsBehaviourLua(kiln::lua::Registry& registry) {
    using A = AssetsBehaviour;
    kiln::lua::Class<A>(registry, "AssetsBehaviour")
        .ctor<>()
        .func("Init", &A::Init)
        .func("vmStartUpdate", &A::vmStartUpdate)
        .func(
            "RecheckUpdate", +[](A& self, ActionFn cb) { self.RecheckUpdate(Action(cb)); })
        .func("GetClientVersion", &A::GetClientVersion)
        .func("CreateLoadPanel", &A::CreateLoadPanel)
        .func("SetLoadPanelIsNormalLoader", &A::SetLoadPanelIsNormalLoader)
        .func("DestroyLoadPanel", &A::DestroyLoadPanel)
        .func("ReUpdateCallBack", &A::ReUpdateCallBack)
        .func("GetReUpdate", &A::GetReUpdate)
        .func("SetLoadPanelText", &A::SetLoadPanelText)
        .func(
            "Alert", +[](A& self, std::string title, std::string msg, ActionFn onOk,
                         bool isupdate) { self.Alert(title, msg, Action(onOk), isupdate); })
        .func(
            "Confirm",
            +[](A& self, std::string title, std::string msg, std::string msg2, ActionFn onOk,
                ActionFn onCancel, bool isupdate, std::string okTxt, std::string cannelTxt) {
                // Each callback is converted on its own, so a dead onCancel arrives as null while
                // onOk still works.
                self.Confirm(title, msg, msg2, Action(onOk), Action(onCancel), isupdate, okTxt,
                             cannelTxt);
            })
        .func("DeleteUrlFile", &A::DeleteUrlFile)
        .func("ClearWindow", &A::ClearWindow)
        .func("AppSplitLoaded", &A::AppSplitLoaded)
        .func(
            "AppSplitLoad",
            +[](A& self, ActionFn onComplete, ProcessFn onProcess, IntFn onState, ErrorFn onError,
                std::int32_t readSleep) {
                self.AppSplitLoad(Action(onComplete), Process(onProcess), Int(onState),
                                  Error(onError), readSleep);
            })
        .func(
            "AppSplitLoadEx",
            +[](A& self, ActionFn onComplete, IntFn onSplit, ProcessFn onProcess, IntFn onState,
                ErrorFn onError, std::int32_t readSleep, bool force, std::int32_t maxNumC,
                std::int32_t buffSizeC) {
                // onSplit and onState have the same type, so swapping them would still compile and
                // send each number to the wrong handler.
                self.AppSplitLoadEx(Action(onComplete), Int(onSplit), Process(onProcess),
                                    Int(onState), Error(onError), readSleep, force, maxNumC,
                                    buffSizeC);
            })
        .func("GetSplitNumber", &A::GetSplitNumber)
        .func("GetSplitCompleteNum", &A::GetSplitCompleteNum)
        .func("IsSceneLoaded", &A::IsSceneLoaded)
        .func("AppSplitLoadPuase", &A::AppSplitLoadPuase)
        .func("InAppSource", &A::InAppSource)
        .func("Step", &A::Step)
        .func("GetVersion", &A::GetVersion)
        .func("Quit", &A::Quit)
        .prop("instance", &A::instance)
        .var("alertDepth", &A::alertDepth)
        .var("alertDepth2", &A::alertDepth2)
        .var("isShowLoadingPanel", &A::isShowLoadingPanel);
}
