#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "luavm/LuaTable.h"
#include "luavm/Value.h"

// The channel bridge: the 88 operations the SDK front end, the scripts and the rest of the shell
// may ask of the edition's channel SDK, each with a default so that an edition without a channel
// SDK (a desktop build, the iOS editions, a test row) runs unchanged: login fails at once,
// account switches succeed at once, every query answers that it has nothing to override.
// Channel bridges derive from it and override only what their channel offers; SDKFactory adds
// the one the edition needs to Engine's persistent scene object.
//
// A purchase the bridge cannot make is reported as a failure ("mmaiFail"); only an edition
// whose configuration switch GameConfig::simulatePurchaseSuccess is on (test rows) reports a
// simulated success.
//
// Plain lines go through Logger; warnings go to the engine log at warning level. Main thread
// only.
class SDKParent : public kiln::engine::Component {
public:
    using TextCallback = std::function<void(const std::string&)>;

    static constexpr const char* MSG_LOGIN_SUCCESS = "loginSuccess";
    static constexpr const char* MSG_LOGIN_FAIL = "loginFail";
    static constexpr const char* MSG_MMAI_SUCCESS = "mmaiSuccess";
    static constexpr const char* MSG_MMAI_FAIL = "mmaiFail";
    static constexpr const char* MSG_BIND_SUCCESS = "bindSuccess";
    static constexpr const char* MSG_GET_DEVEICES_INFO_FINISH = "MSG_GET_DEVEICES_INFO_FINISH";
    static constexpr const char* MSG_AD_CALLBACK = "ADCallBack";

    SDKParent();
    ~SDKParent() override;

    // Registers "SDKParent" in the component registry.
    static void Register();

    // --- the overridable operations, in slot order (creation and start steps are Awake and
    // Start) ---
    virtual int32_t GetPlatformId() { return -1; }
    virtual int32_t GetUseSdk() { return -1; }
    virtual std::string GetHostUrl() { return {}; }
    virtual std::string GetWebUrl() { return {}; }
    virtual std::string GetVersionUrl() { return {}; }
    virtual void Init(const std::string& callBackObjectName);
    virtual void ShowLoginView() {}
    // Login fails at once: SDKHelper.LoginFail().
    virtual void AutoLogin();
    virtual void AutoLoginSpecial1();
    virtual void AutoLoginSpecial2() {}
    virtual void DoExit() {}
    virtual void LoginOut();
    virtual void LogOutCallback() {}
    virtual std::string GetSDKVersionCode() { return {}; }
    virtual std::string GetSDKToken() { return {}; }
    virtual void SetSDKToken(const std::string& /*sdk_token*/) {}
    virtual std::string GetUserId() { return {}; }
    virtual void SetUserId(const std::string& /*user_id*/) {}
    virtual std::string GetUserName() { return {}; }
    virtual int32_t IsSupportSwitchLogin() { return 1; }
    virtual void SetUserInfo(const std::string& /*data*/) {}
    virtual void SetChannelVersion(const std::string& /*data*/) {}
    virtual void SubmitExtraData(const std::string& /*data*/, int32_t /*type*/) {}
    virtual int32_t isSupportFunc(const std::string& /*data*/) { return 0; }
    virtual void requestPermissionsEx() {}
    // Shows the quit-confirmation panel (MAIN/UI_ExitPanel under the scene root's 2D UI layer)
    // or, when it is open, destroys it. The panel counts as open only once it was made.
    virtual void GetExitPanel();
    // No store here: posts "mmaiFail" ("mmaiSuccess" only under the configuration's switch
    // simulatePurchaseSuccess).
    virtual void Mmai(const std::string& mmaiData);
    // Posts "onSwitchAccount".
    virtual void SwitchAccount();
    // Opens an http or https address with the system's handler; other addresses are refused.
    virtual void UpdateApp(const std::string& url);
    virtual std::string GetSdkUserName() { return {}; }
    virtual std::string GetGameStr() { return {}; }
    virtual float GetBatteryLevel() { return -1.0f; }
    virtual float GetSignalStrength() { return -1.0f; }
    virtual std::string GetCpuInfo() { return "--"; }
    virtual void OnSignalStrengthsChanged(const std::string& /*s*/) {}
    virtual void InitCharge(const kiln::lua::LuaTable& /*table*/) {}
    // Runs the purchase-success callback with `data`, if set.
    virtual void MmaiSuccess(const std::string& data);
    // Runs _msgCommonCB with `data`, if set (nothing sets it).
    virtual void OnMsgCommonCB(const std::string& data);
    // Runs the purchase-failure callback with `data`, if set.
    virtual void MmaiFaild(const std::string& data);
    virtual int32_t ChangeStoreIdToGameId(int32_t /*storeId*/) { return -1; }
    virtual std::string GetSdkExtension() { return {}; }
    virtual int32_t GetSubChannelId() { return 0; }
    virtual std::string GetCurChannelSubName() { return {}; }
    // Logs its arguments and answers {"exist":"false"}.
    virtual std::string CallStringMethod(const std::string& className,
                                         const std::string& methodName, const std::string& json);
    virtual void ShowAccountCenter() {}
    virtual void CopyTextToClipboard(const std::string& /*str*/) {}
    virtual int32_t GetEvn() { return 1; }
    virtual int32_t GetGameId() { return 1; }
    virtual void KickOff() {}
    virtual std::string GetDeviceId() { return {}; }
    virtual std::string GetIdentifyId() { return {}; }
    virtual std::string GetNotchInfoStr() { return {}; }
    virtual std::string GetMeta(const std::string& /*key*/) { return {}; }
    // Posts "ADCallBack".
    virtual void CallAD();
    virtual std::string reqCommonMsg(const std::string& /*key*/) { return {}; }
    // Asset-pack delivery (the defaults only log).
    virtual void queryAssetPackStatusByName(const std::string& asset_pack_name);
    virtual void QueryAllAssetPackStates();
    virtual void reqestDownLoadAssetPackByName(const std::string& asset_pack_name);
    virtual std::string GetOnDemandAssetPackNameByNum(int32_t /*split_num*/) { return {}; }
    virtual void reqestDownLoadAssetPackBySplitNum(int32_t splitNum);
    virtual void reqestDownLoadAllAssetPacks();
    virtual std::string GetAssetPackStatus(const std::string& asset_pack_name);
    virtual std::string getAbsoluteAssetPath(const std::string& asset_pack_name);
    virtual std::string getAbsoluteAssetPathBySplitNum(int32_t splitNum);
    virtual std::string getFastFollowAbsoluteAssetPath();
    virtual void registerListenerAAB();
    virtual void unregisterListenerAAB();
    virtual void clearListenersAAB();
    virtual std::string cancelAAB(const std::string& asset_pack_name);
    virtual std::string cancelAABBySplitNum(int32_t split_num);
    virtual void removePackAAB(const std::string& asset_pack_name);
    virtual void removePackBySplitNum(int32_t splitNum);
    virtual bool isExistInAssetPackBySplitNumAndPath(int32_t splitNum,
                                                     const std::string& relativeAssetPath);
    virtual bool isExistByAssetPackNameAndPath(const std::string& asset_pack_name,
                                               const std::string& relativeAssetPath);
    // The scripts' gateways to the Android activity's classes (only the Android base gives
    // them a meaning; here they answer nothing).
    virtual kiln::lua::Value GetAndroidJavaClass(const std::string& /*full_class_name*/) {
        return kiln::lua::Nil{};
    }
    virtual kiln::lua::Value CallStaticMethodInJava(
        const std::string& /*full_class_name*/, const std::string& /*method*/,
        const std::vector<std::string>& /*paraType*/,
        const std::vector<kiln::lua::Value>& /*paraValue*/) {
        return kiln::lua::Nil{};
    }
    virtual kiln::lua::Value GetStaticFieldInJava(const std::string& /*full_class_name*/,
                                                  const std::string& /*fieldName*/) {
        return kiln::lua::Nil{};
    }
    virtual int32_t GetStaticFieldIntInJava(const std::string& /*full_class_name*/,
                                            const std::string& /*fieldName*/) {
        return 0;
    }
    // None, not the empty text.
    virtual std::optional<std::string> GetStaticFieldStringInJava(
        const std::string& /*full_class_name*/, const std::string& /*fieldName*/) {
        return std::nullopt;
    }
    virtual void SetStaticFieldInJava(const std::string& /*full_class_name*/,
                                      const std::string& /*fieldName*/,
                                      const kiln::lua::Value& /*fieldValue*/) {}
    virtual void common_fun_void(const std::string& /*method*/, const std::string& /*a*/,
                                 const std::string& /*b*/) {}
    virtual int32_t common_fun_int(const std::string& /*method*/, const std::string& /*a*/,
                                   const std::string& /*b*/) {
        return 0;
    }
    virtual float common_fun_float(const std::string& /*method*/, const std::string& /*a*/,
                                   const std::string& /*b*/) {
        return 0.0f;
    }
    virtual double common_fun_double(const std::string& /*method*/, const std::string& /*a*/,
                                     const std::string& /*b*/) {
        return 0.0;
    }
    virtual std::string common_fun_string(const std::string& /*method*/, const std::string& /*a*/,
                                          const std::string& /*b*/) {
        return {};
    }
    virtual void SetPrivaryStatu(bool /*a*/) {}

    // --- not overridable ---
    // Calls Init with the name of the bridge's own scene object.
    void _InitPlatform();
    // Hands a message to the SDK front end's dispatcher.
    void _OnMessage(const std::string& message);
    // Stores the purchase-success and purchase-failure callbacks.
    void SetSdkMmaiCallBack(TextCallback callBack, TextCallback callBack1);
    // Whether an address may go to the system's handler: an http or https address.
    static bool IsWebAddress(const std::string& url);

protected:
    // Logs a warning, keeps the scene object across scene loads, then _InitPlatform().
    void Awake() override;
    // Logs a warning.
    void Start() override;

private:
    TextCallback _successCallBack;
    TextCallback _faildCallBack;
    TextCallback _msgCommonCB;
};

namespace kiln::lua {
class Registry;
}
// Registers `SDKParent` for the scripts (reached through SDKHelper.sdkParent; every call
// dispatches to the bridge's own override).
void RegisterSDKParentLua(kiln::lua::Registry& registry);
