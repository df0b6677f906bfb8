// Lua registration of the SDK front end (global class "SDKHelper") and, through it, of the
// channel bridge interface ("SDKParent").
#include "platform/SDKHelper.h"

#include "core/CoreLua.h"
#include "core/Logger.h"
#include "luavm/Lua.h"
#include "platform/SDKParent.h"

namespace {

using H = SDKHelper;

// A script function as a front-end callback: an empty reference gives no callback, and a Lua
// error is thrown to the front end, which logs it with the callback's name.
H::TextCallback TextCallbackOf(kiln::lua::LuaFunction f) {
    // Returning nullptr yields an empty std::function, so whoever stores the callback can test it
    // as a bool. Wrapping an empty reference in the lambda instead would give a std::function that
    // looks set and then calls nothing valid.
    if (!f) return nullptr;
    // The closure owns the moved reference, so the script function stays held for as long as a
    // copy of this std::function lives. std::function needs a copyable closure, so LuaFunction
    // must stay copyable.
    return [f = std::move(f)](const std::string& text) { f.Call(text); };
}
// The form without an argument, for events that carry no text: login success, failure and cancel,
// account switch, and purchase success. The script function is called with no arguments.
H::Callback CallbackOf(kiln::lua::LuaFunction f) {
    if (!f) return nullptr;
    // The reference has to be moved into the closure, not captured by reference, because the
    // parameter f is gone once this function returns.
    return [f = std::move(f)] { f.Call(); };
}

// Turns one text constant into its own plain getter function. The parameter is the address of the
// constant's pointer, because a string literal cannot be a template argument while the address of
// a static member can. For example, ConstText<&H::MSG_GAP> is a function without parameters that
// returns "::".
template <const char* const* Text>
std::string ConstText() {
    // One dereference gives the const char*, from which a new std::string is built, so the caller
    // gets its own copy.
    return *Text;
}

// A free function with the front end as its first parameter, so it can be registered like a
// method. It exists to map the std::optional result onto a Lua value.
kiln::lua::Value CallResult(H& self, const std::string& className, const std::string& methodName,
                            const std::string& json) {
    // The test is for presence, not content: a result of "" goes to the script as an empty string,
    // which Lua treats as true, and only a missing result falls through to nil.
    if (auto result = self.GetCallStringMethodResult(className, methodName, json)) return *result;
    return kiln::lua::Nil{};
}

// Getter of the "exitPanel" property. It takes no instance because the handle is static and shared
// by the whole class.
kiln::engine::SceneObject* ExitPanel() {
    return H::exitPanel.Get();
}
// Wraps the script's object in a fresh handle that replaces the previous one. Scripts deal in
// plain SceneObject values on both sides, and the handle type stays in C++.
void SetExitPanel(kiln::engine::SceneObject* panel) {
    H::exitPanel = kiln::engine::Handle<kiln::engine::SceneObject>(panel);
}

}  // namespace

namespace Core {

void CoreLua::RegisterSDKHelperLua(kiln::lua::Registry& registry) {
    // The "sdkParent" property registered below hands SDKParent pointers to the scripts, so the
    // bridge class is registered along with this one.
    RegisterSDKParentLua(registry);

    // The quoted names are what scripts use, so changing one breaks its callers even if the C++
    // still compiles. Member pointers to virtual methods such as GetDeviceId, GetMeta and KickOff
    // still dispatch to an override. Methods taking a std::function go through small lambdas that
    // convert the script functions first. "instance" is a getter rather than a stored value, so
    // each read sees the current front end, or null before there is one.
    kiln::lua::Class<SDKHelper>(registry, "SDKHelper")
        .eq()
        // forwards to the bridge
        .func("GetExitPanel", &H::GetExitPanel)
        .func("ShowLoginView", &H::ShowLoginView)
        .func("LogOut", &H::LogOut)
        .func("LoginOut", &H::LoginOut)
        .func("DoExit", &H::DoExit)
        .func("AutoLogin", &H::AutoLogin)
        .func("AutoLoginSpecial1", &H::AutoLoginSpecial1)
        .func("AutoLoginSpecial2", &H::AutoLoginSpecial2)
        .func("GetSDKVersionCode", &H::GetSDKVersionCode)
        .func("GetSDKToken", &H::GetSDKToken)
        .func("GetUserId", &H::GetUserId)
        .func("GetSdkUserName", &H::GetSdkUserName)
        .func("GetGameStr", &H::GetGameStr)
        .func("GetCpuInfo", &H::GetCpuInfo)
        .func("GetSdkExtension", &H::GetSdkExtension)
        .func("GetCurChannelSubName", &H::GetCurChannelSubName)
        .func("GetDeviceId", &H::GetDeviceId)
        .func("GetIdentifyId", &H::GetIdentifyId)
        .func("GetNotchInfoStr", &H::GetNotchInfoStr)
        .func("GetMeta", &H::GetMeta)
        .func("CallStringMethod", &H::CallStringMethod)
        .func("IsSupportSwitchLogin", &H::IsSupportSwitchLogin)
        .func("ChangeStoreIdToGameId", &H::ChangeStoreIdToGameId)
        .func("GetSubChannelId", &H::GetSubChannelId)
        .func("GetGameId", &H::GetGameId)
        .func("GetEvnStatu", &H::GetEvnStatu)
        .func("GetBatteryLevel", &H::GetBatteryLevel)
        .func("GetSignalStrength", &H::GetSignalStrength)
        .func("SubmitExtraData", &H::SubmitExtraData)
        .func("SetUserInfo", &H::SetUserInfo)
        .func("SetChannelVersion", &H::SetChannelVersion)
        .func("OnSignalStrengthsChanged", &H::OnSignalStrengthsChanged)
        .func("InitCharge", &H::InitCharge)
        .func("KickOff", &H::KickOff)
        .func("ShowAccountCenter", &H::ShowAccountCenter)
        .func("CopyTextToClipboard", &H::CopyTextToClipboard)
        .func("SetPrivaryStatu", &H::SetPrivaryStatu)
        .func(
            "SetSdkMmaiCallBack",
            +[](H& self, kiln::lua::LuaFunction success, kiln::lua::LuaFunction fail) {
                // Both callbacks take a text here. The leading plus on the lambda turns it into an
                // ordinary function pointer, which is possible only while it captures nothing.
                self.SetSdkMmaiCallBack(TextCallbackOf(std::move(success)),
                                        TextCallbackOf(std::move(fail)));
            })
        // the front end's own operations
        .func(
            "SetLoginHandler",
            +[](H& self, kiln::lua::LuaFunction success, kiln::lua::LuaFunction fail) {
                // Each function is converted on its own, so a script may pass just one of the two
                // and the other arrives as an empty callback.
                self.SetLoginHandler(CallbackOf(std::move(success)), CallbackOf(std::move(fail)));
            })
        .func(
            "SetLoginCancel",
            +[](H& self, kiln::lua::LuaFunction f) {
                self.SetLoginCancel(CallbackOf(std::move(f)));
            })
        .func(
            "SetComMsgToLuaCallBack",
            +[](H& self, kiln::lua::LuaFunction f) {
                self.SetComMsgToLuaCallBack(TextCallbackOf(std::move(f)));
            })
        .func("OnMessage", &H::OnMessage)
        .func("OnMsgCommonCB", &H::OnMsgCommonCB)
        .func("LoginSuccess", &H::LoginSuccess)
        .func("LoginFail", &H::LoginFail)
        .func("LoginCancel", &H::LoginCancel)
        .func("_SwitchAccount", &H::_SwitchAccount)
        .func(
            "Mmai",
            +[](H& self, const std::string& data, kiln::lua::LuaFunction success,
                kiln::lua::LuaFunction fail) {
                // The two callbacks differ: success is called without arguments, while failure
                // receives the text, so a script's failure function should accept one parameter.
                // The two moves take from separate parameters, so the order in which the arguments
                // are evaluated does not matter.
                self.Mmai(data, CallbackOf(std::move(success)), TextCallbackOf(std::move(fail)));
            })
        .func("MmaiSuccess", &H::MmaiSuccess)
        .func("_MmaiSuccess", &H::_MmaiSuccess)
        .func("MmaiFaild", &H::MmaiFaild)
        .func("_MmaiFaild", &H::_MmaiFaild)
        .func("_ComMsgToLuaCB", &H::_ComMsgToLuaCB)
        .func("_ComMsgCB", &H::_ComMsgCB)
        .func(
            "SwitchLogin",
            +[](H& self, kiln::lua::LuaFunction f) { self.SwitchLogin(CallbackOf(std::move(f))); })
        .func(
            "CallAD",
            +[](H& self, kiln::lua::LuaFunction f) { self.CallAD(TextCallbackOf(std::move(f))); })
        .func("UpdateApp", &H::UpdateApp)
        .func("GetCallStringMethodResult", &CallResult)
        .func("GetDeliverState", &H::GetDeliverState)
        // state
        .prop("instance", &H::instance)
        .prop("sdkParent", &H::GetSdkParent)
        .var("showExitPanel", &H::showExitPanel)
        .prop("exitPanel", &ExitPanel, &SetExitPanel)
        .var("liveness", &H::liveness)
        .var("aab_error", &H::aab_error)
        // constants
        .prop("MSG_SEND_TO_SERVER", &ConstText<&H::MSG_SEND_TO_SERVER>)
        .prop("MSG_TO_LUA", &ConstText<&H::MSG_TO_LUA>)
        .prop("MSG_LOGIN_SUCCESS", &ConstText<&H::MSG_LOGIN_SUCCESS>)
        .prop("MSG_SDK", &ConstText<&H::MSG_SDK>)
        .prop("MSG_LOGIN_FAIL", &ConstText<&H::MSG_LOGIN_FAIL>)
        .prop("MSG_update", &ConstText<&H::MSG_update>)
        .prop("MSG_LOGIN_CANCEL", &ConstText<&H::MSG_LOGIN_CANCEL>)
        .prop("MSG_update_unpack", &ConstText<&H::MSG_update_unpack>)
        .prop("MSG_LOGIN_OUT", &ConstText<&H::MSG_LOGIN_OUT>)
        .prop("MSG_split", &ConstText<&H::MSG_split>)
        .prop("MSG_MMAI_SUCCESS", &ConstText<&H::MSG_MMAI_SUCCESS>)
        .prop("MSG_split_unpack", &ConstText<&H::MSG_split_unpack>)
        .prop("MSG_MMAI_FAIL", &ConstText<&H::MSG_MMAI_FAIL>)
        .prop("MSG_preload", &ConstText<&H::MSG_preload>)
        .prop("MSG_SWITCH_ACCOUNT", &ConstText<&H::MSG_SWITCH_ACCOUNT>)
        .prop("MSG_assetpack", &ConstText<&H::MSG_assetpack>)
        .prop("MSG_SDK_EXIT", &ConstText<&H::MSG_SDK_EXIT>)
        .prop("MSG_GAP", &ConstText<&H::MSG_GAP>)
        .prop("MSG_AD_CALLBACK", &ConstText<&H::MSG_AD_CALLBACK>)
        .prop("MSG_KEY_START", &ConstText<&H::MSG_KEY_START>)
        .prop("MSG_COMMON", &ConstText<&H::MSG_COMMON>)
        .prop("MSG_KEY_END", &ConstText<&H::MSG_KEY_END>)
        .prop("MSG_KEY_SUCC", &ConstText<&H::MSG_KEY_SUCC>)
        .prop("MSG_KEY_FAIL", &ConstText<&H::MSG_KEY_FAIL>);
}

}  // namespace Core
