// Lua registration of SDKHelper (global class "SDKHelper") and of the default channel bridge
// ("SDKParent"), with the members built so far.
#include "platform/SDKHelper.h"
#include "core/CoreLua.h"
#include "luavm/Lua.h"
#include "platform/SDKParent.h"

namespace {

// A script callback as a front-end callback; errors in the script are logged by the caller's
// frame, so a throwing callback does not break the dispatcher.
SDKHelper::TextCallback TextCallbackOf(kiln::lua::LuaFunction f) {
    return [f = std::move(f)](const std::string& text) { f.Call(text); };
}
SDKHelper::Callback CallbackOf(kiln::lua::LuaFunction f) {
    return [f = std::move(f)] { f.Call(); };
}

template <const char* const* Text>
std::string ConstText() {
    return *Text;
}

}  // namespace

namespace Core {

void CoreLua::RegisterSDKHelperLua(kiln::lua::Registry& registry) {
    using H = SDKHelper;
    RegisterSDKParentLua(registry);

    kiln::lua::Class<SDKHelper>(registry, "SDKHelper")
        .eq()
        .func("AutoLogin", &H::AutoLogin)
        .func("UpdateApp", &H::UpdateApp)
        .func("GetSubChannelId", &H::GetSubChannelId)
        .func("GetGameId", &H::GetGameId)
        .func("SubmitExtraData", &H::SubmitExtraData)
        .func("OnMessage", &H::OnMessage)
        .func("LoginSuccess", &H::LoginSuccess)
        .func("LoginFail", &H::LoginFail)
        .func("LoginCancel", &H::LoginCancel)
        .func(
            "SetComMsgToLuaCallBack",
            +[](H& self, kiln::lua::LuaFunction f) {
                self.SetComMsgToLuaCallBack(TextCallbackOf(std::move(f)));
            })
        .func(
            "SetLoginHandler",
            +[](H& self, kiln::lua::LuaFunction success, kiln::lua::LuaFunction fail) {
                self.SetLoginHandler(CallbackOf(std::move(success)), CallbackOf(std::move(fail)));
            })
        .func(
            "SetLoginCancel",
            +[](H& self, kiln::lua::LuaFunction f) {
                self.SetLoginCancel(CallbackOf(std::move(f)));
            })
        .prop("instance", &H::instance)
        .prop("sdkParent", &H::GetSdkParent)
        .var("showExitPanel", &H::showExitPanel)
        .var("liveness", &H::liveness)
        .var("aab_error", &H::aab_error)
        .prop("MSG_TO_LUA", &ConstText<&H::MSG_TO_LUA>)
        .prop("MSG_LOGIN_SUCCESS", &ConstText<&H::MSG_LOGIN_SUCCESS>)
        .prop("MSG_LOGIN_FAIL", &ConstText<&H::MSG_LOGIN_FAIL>)
        .prop("MSG_GAP", &ConstText<&H::MSG_GAP>)
        .prop("MSG_update", &ConstText<&H::MSG_update>)
        .prop("MSG_split", &ConstText<&H::MSG_split>)
        .prop("MSG_preload", &ConstText<&H::MSG_preload>);
}

}  // namespace Core
