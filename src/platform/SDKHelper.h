#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "luavm/LuaTable.h"

class SDKParent;
namespace Tovi::Utils {
class Timer;
}

// The SDK front end: the one component through which the scripts and the rest of the shell reach
// the edition's channel SDK, and the one entry of all platform messages (texts whose fields are
// joined by "::"). Engine adds it to its own scene object; while it wakes it lets SDKFactory add
// the channel bridge for GameConfig.platformTag and keeps it as `sdkParent` (never null once
// woken on a scene object, never replaced).
//
// Purchases: Mmai holds the heartbeat time-out of the game connections (the facade's dotCutNet)
// until the result arrives ("mmaiSuccess", "mmaiFail"), the bridge call fails, the scripts clear
// it, or PURCHASE_PAUSE_LIMIT seconds of unscaled time have passed. "mmaiFail" also runs the
// scripts' failure callback with its argument, so the scripts learn of every failed purchase.
//
// Account switch and logout: with the game connection up, command 263 with the body {"t": 0}
// goes to the game server; with it down the connection is closed and the game restarts
// (Engine::ReStartGame, with the account-switch flag for a switch).
//
// Platform messages are logged as they come only when the shell made them (the update's
// milestone texts, the asset-pack texts); any other message is logged by its first field and
// the length of the rest, since login and purchase results may carry tokens.
//
// A second SDKHelper destroys itself on waking and leaves the first untouched. Every request it
// forwards to the bridge is also recorded (Requests()), so callers' effects can be checked.
//
// Main thread only; a text produced on another thread must be posted to the main thread before
// it reaches OnMessage.
class SDKHelper : public kiln::engine::Component {
public:
    using Callback = std::function<void()>;
    using TextCallback = std::function<void(const std::string&)>;

    static constexpr const char* MSG_TO_LUA = "msgtolua";
    static constexpr const char* MSG_LOGIN_SUCCESS = "loginSuccess";
    static constexpr const char* MSG_LOGIN_FAIL = "loginFail";
    static constexpr const char* MSG_LOGIN_CANCEL = "loginCancel";
    static constexpr const char* MSG_LOGIN_OUT = "loginOut";
    static constexpr const char* MSG_MMAI_SUCCESS = "mmaiSuccess";
    static constexpr const char* MSG_MMAI_FAIL = "mmaiFail";
    static constexpr const char* MSG_SWITCH_ACCOUNT = "onSwitchAccount";
    static constexpr const char* MSG_SDK_EXIT = "onSdkExit";
    static constexpr const char* MSG_AD_CALLBACK = "ADCallBack";
    static constexpr const char* MSG_COMMON = "msg_common";
    static constexpr const char* MSG_SEND_TO_SERVER = "MSG_SEND_TO_SERVER";
    static constexpr const char* MSG_SDK = "MSG_SDK";
    static constexpr const char* MSG_update = "MSG_update";
    static constexpr const char* MSG_update_unpack = "MSG_update_unpack";
    static constexpr const char* MSG_split = "MSG_split";
    static constexpr const char* MSG_split_unpack = "MSG_split_unpack";
    static constexpr const char* MSG_preload = "MSG_preload";
    static constexpr const char* MSG_assetpack = "assetpack";
    static constexpr const char* MSG_GAP = "::";
    static constexpr const char* MSG_KEY_START = "start";
    static constexpr const char* MSG_KEY_END = "end";
    static constexpr const char* MSG_KEY_SUCC = "SUCC";
    static constexpr const char* MSG_KEY_FAIL = "FAIL";
    static constexpr const char* MSG_LOGOUT_SUCCESS = "logoutSuccess";
    static constexpr const char* MSG_LOGOUT_FAIL = "logoutFail";

    // Role-data codes of SubmitExtraData sent by the scripts (the update sends 6, 7 and 20).
    static constexpr int32_t TYPE_SELECT_SERVER = 1;
    static constexpr int32_t TYPE_CREATE_ROLE = 2;
    static constexpr int32_t TYPE_ENTER_GAME = 3;
    static constexpr int32_t TYPE_LEVEL_UP = 4;
    static constexpr int32_t TYPE_EXIT_GAME = 5;

    // The game command of a logout or account switch while connected, and its body {"t": 0}.
    static constexpr int LOGOUT_CMD = 263;
    static const std::vector<uint8_t>& LogoutBody();
    // The longest a purchase may hold the heartbeat time-out, in unscaled seconds.
    static constexpr float PURCHASE_PAUSE_LIMIT = 300.0f;

    // Script-visible state.
    static inline bool showExitPanel = false;
    static inline kiln::engine::Handle<kiln::engine::SceneObject> exitPanel;
    static inline bool liveness = true;
    static inline bool aab_error = false;

    SDKHelper();
    ~SDKHelper() override;

    // The first SDK front end; null until Engine has added it.
    static SDKHelper* instance();

    // Registers "SDKHelper" in the component registry.
    static void Register();

    // The channel bridge chosen at creation; never replaced.
    SDKParent* sdkParent = nullptr;
    SDKParent* GetSdkParent() const { return sdkParent; }

    // --- forwards to the bridge ---
    void GetExitPanel();
    void ShowLoginView();
    void LogOut();
    void LoginOut();
    void DoExit();
    void AutoLogin();
    void AutoLoginSpecial1();
    void AutoLoginSpecial2();
    std::string GetSDKVersionCode();
    std::string GetSDKToken();
    std::string GetUserId();
    std::string GetSdkUserName();
    std::string GetGameStr();
    std::string GetCpuInfo();
    std::string GetSdkExtension();
    std::string GetCurChannelSubName();
    virtual std::string GetDeviceId();
    virtual std::string GetIdentifyId();
    std::string GetNotchInfoStr();
    virtual std::string GetMeta(const std::string& key);
    std::string CallStringMethod(const std::string& className, const std::string& methodName,
                                 const std::string& json);
    int32_t IsSupportSwitchLogin();
    int32_t ChangeStoreIdToGameId(int32_t storeId);
    int32_t GetSubChannelId();
    int32_t GetGameId();
    int32_t GetEvnStatu();
    float GetBatteryLevel();
    float GetSignalStrength();
    void SubmitExtraData(const std::string& data, int32_t type);
    void SetUserInfo(const std::string& data);
    void SetChannelVersion(const std::string& data);
    void OnSignalStrengthsChanged(const std::string& s);
    void InitCharge(const kiln::lua::LuaTable& table);
    virtual void KickOff();
    void ShowAccountCenter();
    void CopyTextToClipboard(const std::string& str);
    void SetPrivaryStatu(bool a);
    void SetSdkMmaiCallBack(TextCallback callBack, TextCallback callBack1);

    // --- the front end's own operations ---
    void SetLoginHandler(Callback loginSuccess, Callback loginFail);
    void SetLoginCancel(Callback loginCancel);
    void SetComMsgToLuaCallBack(TextCallback callBack);
    // Dispatches one platform message.
    void OnMessage(const std::string& message);
    // Handles one "msg_common" message (the asset-pack service's reports).
    void OnMsgCommonCB(const std::string& message);
    void LoginSuccess();
    void LoginFail();
    void LoginCancel();
    // The account-switch handling ("onSwitchAccount", "loginOut").
    void _SwitchAccount();
    // Starts a store purchase with the heartbeat pause on.
    void Mmai(const std::string& mmaiData, Callback mmaiSuccessCallBack,
              TextCallback mmaiFailCallBack);
    void MmaiSuccess(const std::string& data);
    void _MmaiSuccess();
    void MmaiFaild(const std::string& data);
    void _MmaiFaild(const std::string& data);
    void _ComMsgToLuaCB(const std::string& data);
    void _ComMsgCB(const std::string& data);
    void SwitchLogin(Callback action);
    void CallAD(TextCallback action);
    void UpdateApp(const std::string& url);
    std::optional<std::string> GetCallStringMethodResult(const std::string& className,
                                                         const std::string& methodName,
                                                         const std::string& json);
    // The update's deliver-server status: -1 not yet known, 0 normal, 1 check.
    int32_t GetDeliverState();

    // --- members the scripts do not reach ---
    // Logout completed ("logoutSuccess").
    void LogoutSuccess();
    void _LogOutCallback();
    void _LoginSuccess();
    void _AdCallBack(const std::string& data);
    void _OnMsgSdkExit();
    std::string reqCommonMsg(const std::string& msg);

    // Whether this front end holds the heartbeat pause for an open purchase.
    bool PurchasePauseHeld() const { return m_pauseHeld; }

    // What the front end was asked to do, oldest first, e.g. "AutoLogin", "UpdateApp:<url>",
    // "SubmitExtraData:<type>:<data>", "LoginFail", "unhandled:<word>".
    const std::vector<std::string>& Requests() const { return m_requests; }
    void ClearRequests() { m_requests.clear(); }

    // Splits at every "::" (adjacent separators give empty fields).
    static std::vector<std::string> SplitFields(const std::string& text);
    // The text of a platform message as the log shows it (see the class comment).
    static std::string LoggedText(const std::string& message);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Note(std::string what) { m_requests.push_back(std::move(what)); }
    // The heartbeat pause of both game connections.
    void SetHeartbeatPause(bool on);
    void EndPurchasePause();
    // The back-key check of one tick (Android).
    void CheckBackKey();
    // Command 263 when connected; otherwise close the game connection and restart the game.
    void LeaveGame(bool isSwitchAccount);
    // Points the asset cache at the Android data folder when the engine reports none.
    void FixCacheFolder();

    Callback _msgLoginSuccess;
    Callback _msgLoginFail;
    Callback _msgLoginCancel;
    Callback _mmaiSuccess;
    TextCallback _mmaiFail;
    Callback _switchAccount;
    TextCallback _adCallBack;
    TextCallback _comMsgToLuaCB;
    TextCallback _comMsgCB;
    std::unique_ptr<Tovi::Utils::Timer> _timer;
    bool m_pauseHeld = false;
    float m_pauseTime = 0.0f;
    std::vector<std::string> m_requests;
};
