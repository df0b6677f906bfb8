// Lua registration of the channel bridge interface ("SDKParent"): every operation except the
// creation and start steps, _InitPlatform, SetSdkMmaiCallBack and the constants.
#include "platform/SDKParent.h"

#include "core/Logger.h"
#include "luavm/Lua.h"

namespace {

using P = SDKParent;

// A script callback as a bridge callback; a Lua error is logged with the callback's name and
// goes no further, so the caller's remaining steps still run.
P::TextCallback TextCallbackOf(kiln::lua::LuaFunction f, const char* name) {
    // An empty script function becomes an empty std::function. MmaiSuccess and MmaiFaild test for
    // that before calling, so a callback that was not given is skipped rather than called and
    // logged as an error.
    if (!f) return nullptr;
    // The lambda owns the script function, which therefore lives as long as the bridge holds the
    // callback: until the next SetSdkMmaiCallBack or the bridge's destruction. Only the pointer in
    // name is captured, not its characters, so callers must pass text that lives at least as long,
    // such as the string literals used below.
    return [f = std::move(f), name](const std::string& text) {
        // The handler takes std::exception and types derived from it; anything else thrown would
        // still pass through to the caller.
        try {
            f.Call(text);
        } catch (const std::exception& e) {
            Logger::LogError(std::string("SDKParent: the script callback ") + name +
                             " failed: " + e.what());
        }
    };
}

// The template parameter is the address of a constant, so each constant gets its own plain
// function that needs no captured state. That lets prop take a simple function pointer. The
// argument must have a fixed address at compile time, which the static constexpr members of
// SDKParent have.
template <const char* const* Text>
std::string ConstText() {
    // One dereference gives the constant's character pointer, which is copied into a new string:
    // ConstText<&P::MSG_MMAI_FAIL> returns "mmaiFail".
    return *Text;
}

// Stands in for the member function in the registration below, because that returns a
// std::optional and scripts are to see nil for none. The call through self is still virtual, so a
// derived bridge's override answers.
kiln::lua::Value StaticFieldString(P& self, const std::string& cls, const std::string& field) {
    // The condition tests whether a value is present, not whether it has characters: a field
    // holding the empty text reaches the script as "", and only a missing one as nil.
    if (auto text = self.GetStaticFieldStringInJava(cls, field)) return *text;
    return kiln::lua::Nil{};
}

}  // namespace

// The names given as strings are what scripts call, so renaming a C++ method must leave its string
// alone, odd spellings such as "MmaiFaild" included. A new operation in SDKParent stays out of the
// scripts' reach until it gets a line here.
void RegisterSDKParentLua(kiln::lua::Registry& registry) {
    // A member pointer to a virtual method dispatches on the object's real type, so registering
    // the base methods is enough to reach a channel's overrides. _InitPlatform is not virtual, but
    // it calls the virtual Init.
    kiln::lua::Class<SDKParent>(registry, "SDKParent")
        .eq()
        .func("GetPlatformId", &P::GetPlatformId)
        .func("GetUseSdk", &P::GetUseSdk)
        .func("GetHostUrl", &P::GetHostUrl)
        .func("GetWebUrl", &P::GetWebUrl)
        .func("GetVersionUrl", &P::GetVersionUrl)
        .func("Init", &P::Init)
        .func("ShowLoginView", &P::ShowLoginView)
        .func("AutoLogin", &P::AutoLogin)
        .func("AutoLoginSpecial1", &P::AutoLoginSpecial1)
        .func("AutoLoginSpecial2", &P::AutoLoginSpecial2)
        .func("DoExit", &P::DoExit)
        .func("LoginOut", &P::LoginOut)
        .func("LogOutCallback", &P::LogOutCallback)
        .func("GetSDKVersionCode", &P::GetSDKVersionCode)
        .func("GetSDKToken", &P::GetSDKToken)
        .func("SetSDKToken", &P::SetSDKToken)
        .func("GetUserId", &P::GetUserId)
        .func("SetUserId", &P::SetUserId)
        .func("GetUserName", &P::GetUserName)
        .func("IsSupportSwitchLogin", &P::IsSupportSwitchLogin)
        .func("SetUserInfo", &P::SetUserInfo)
        .func("SetChannelVersion", &P::SetChannelVersion)
        .func("SubmitExtraData", &P::SubmitExtraData)
        .func("isSupportFunc", &P::isSupportFunc)
        .func("requestPermissionsEx", &P::requestPermissionsEx)
        .func("GetExitPanel", &P::GetExitPanel)
        .func("Mmai", &P::Mmai)
        .func("SwitchAccount", &P::SwitchAccount)
        .func("UpdateApp", &P::UpdateApp)
        .func("GetSdkUserName", &P::GetSdkUserName)
        .func("GetGameStr", &P::GetGameStr)
        .func("GetBatteryLevel", &P::GetBatteryLevel)
        .func("GetSignalStrength", &P::GetSignalStrength)
        .func("GetCpuInfo", &P::GetCpuInfo)
        .func("OnSignalStrengthsChanged", &P::OnSignalStrengthsChanged)
        .func("InitCharge", &P::InitCharge)
        .func("MmaiSuccess", &P::MmaiSuccess)
        .func("OnMsgCommonCB", &P::OnMsgCommonCB)
        .func("MmaiFaild", &P::MmaiFaild)
        .func("ChangeStoreIdToGameId", &P::ChangeStoreIdToGameId)
        .func("GetSdkExtension", &P::GetSdkExtension)
        .func("GetSubChannelId", &P::GetSubChannelId)
        .func("GetCurChannelSubName", &P::GetCurChannelSubName)
        .func("CallStringMethod", &P::CallStringMethod)
        .func("ShowAccountCenter", &P::ShowAccountCenter)
        .func("CopyTextToClipboard", &P::CopyTextToClipboard)
        .func("GetEvn", &P::GetEvn)
        .func("GetGameId", &P::GetGameId)
        .func("KickOff", &P::KickOff)
        .func("GetDeviceId", &P::GetDeviceId)
        .func("GetIdentifyId", &P::GetIdentifyId)
        .func("GetNotchInfoStr", &P::GetNotchInfoStr)
        .func("GetMeta", &P::GetMeta)
        .func("CallAD", &P::CallAD)
        .func("reqCommonMsg", &P::reqCommonMsg)
        .func("queryAssetPackStatusByName", &P::queryAssetPackStatusByName)
        .func("QueryAllAssetPackStates", &P::QueryAllAssetPackStates)
        .func("reqestDownLoadAssetPackByName", &P::reqestDownLoadAssetPackByName)
        .func("GetOnDemandAssetPackNameByNum", &P::GetOnDemandAssetPackNameByNum)
        .func("reqestDownLoadAssetPackBySplitNum", &P::reqestDownLoadAssetPackBySplitNum)
        .func("reqestDownLoadAllAssetPacks", &P::reqestDownLoadAllAssetPacks)
        .func("GetAssetPackStatus", &P::GetAssetPackStatus)
        .func("getAbsoluteAssetPath", &P::getAbsoluteAssetPath)
        .func("getAbsoluteAssetPathBySplitNum", &P::getAbsoluteAssetPathBySplitNum)
        .func("getFastFollowAbsoluteAssetPath", &P::getFastFollowAbsoluteAssetPath)
        .func("registerListenerAAB", &P::registerListenerAAB)
        .func("unregisterListenerAAB", &P::unregisterListenerAAB)
        .func("clearListenersAAB", &P::clearListenersAAB)
        .func("cancelAAB", &P::cancelAAB)
        .func("cancelAABBySplitNum", &P::cancelAABBySplitNum)
        .func("removePackAAB", &P::removePackAAB)
        .func("removePackBySplitNum", &P::removePackBySplitNum)
        .func("isExistInAssetPackBySplitNumAndPath", &P::isExistInAssetPackBySplitNumAndPath)
        .func("isExistByAssetPackNameAndPath", &P::isExistByAssetPackNameAndPath)
        .func("GetAndroidJavaClass", &P::GetAndroidJavaClass)
        .func("CallStaticMethodInJava", &P::CallStaticMethodInJava)
        .func("GetStaticFieldInJava", &P::GetStaticFieldInJava)
        .func("GetStaticFieldIntInJava", &P::GetStaticFieldIntInJava)
        .func("GetStaticFieldStringInJava", &StaticFieldString)
        .func("SetStaticFieldInJava", &P::SetStaticFieldInJava)
        .func("common_fun_void", &P::common_fun_void)
        .func("common_fun_int", &P::common_fun_int)
        .func("common_fun_float", &P::common_fun_float)
        .func("common_fun_double", &P::common_fun_double)
        .func("common_fun_string", &P::common_fun_string)
        .func("SetPrivaryStatu", &P::SetPrivaryStatu)
        .func("_InitPlatform", &P::_InitPlatform)
        .func(
            "SetSdkMmaiCallBack",
            +[](P& self, kiln::lua::LuaFunction success, kiln::lua::LuaFunction fail) {
                // Success comes first and failure second, the same order as in the C++ method.
                // Both are wrapped before either is stored, and each call replaces the earlier
                // pair. The labels appear only in the error line: a failing success callback logs
                // "SDKParent: the script callback mmai success failed: " and the error text.
                self.SetSdkMmaiCallBack(TextCallbackOf(std::move(success), "mmai success"),
                                        TextCallbackOf(std::move(fail), "mmai fail"));
            })
        .prop("MSG_LOGIN_SUCCESS", &ConstText<&P::MSG_LOGIN_SUCCESS>)
        .prop("MSG_LOGIN_FAIL", &ConstText<&P::MSG_LOGIN_FAIL>)
        .prop("MSG_MMAI_SUCCESS", &ConstText<&P::MSG_MMAI_SUCCESS>)
        .prop("MSG_MMAI_FAIL", &ConstText<&P::MSG_MMAI_FAIL>)
        .prop("MSG_BIND_SUCCESS", &ConstText<&P::MSG_BIND_SUCCESS>)
        .prop("MSG_GET_DEVEICES_INFO_FINISH", &ConstText<&P::MSG_GET_DEVEICES_INFO_FINISH>)
        .prop("MSG_AD_CALLBACK", &ConstText<&P::MSG_AD_CALLBACK>);
}
