#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"

class SDKParent;

// The SDK front end: the one component through which the scripts and the rest of the shell reach
// the edition's channel SDK, and the one entry of all platform messages (texts whose fields are
// joined by "::"). Engine adds it to its own scene object; while it wakes it lets SDKFactory add
// the channel bridge for GameConfig.platformTag and keeps it as `sdkParent`.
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

    // Script-visible switches.
    static inline bool showExitPanel = false;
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

    void AutoLogin();
    void UpdateApp(const std::string& url);
    int32_t GetSubChannelId();
    int32_t GetGameId();
    void SubmitExtraData(const std::string& data, int32_t type);

    // Dispatches a platform message (see the class comment).
    void OnMessage(const std::string& message);
    // The asset-pack messages: hands "msgtolua::" + message to OnMessage first.
    void OnMsgCommonCB(const std::string& message);

    void LoginSuccess();
    void LoginFail();
    void LoginCancel();

    // The scripts' callbacks (setting one replaces the previous one).
    void SetLoginHandler(Callback success, Callback fail);
    void SetLoginCancel(Callback cancel);
    void SetComMsgToLuaCallBack(TextCallback callback);
    void SetADCallBack(TextCallback callback);

    // What the front end was asked to do, oldest first, e.g. "AutoLogin", "UpdateApp:<url>",
    // "SubmitExtraData:<type>:<data>", "LoginFail", "unhandled:<word>".
    const std::vector<std::string>& Requests() const { return m_requests; }
    void ClearRequests() { m_requests.clear(); }

    // Splits at every "::" (adjacent separators give empty fields).
    static std::vector<std::string> SplitFields(const std::string& text);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Note(std::string what) { m_requests.push_back(std::move(what)); }

    Callback _msgLoginSuccess;
    Callback _msgLoginFail;
    Callback _msgLoginCancel;
    TextCallback _comMsgToLuaCB;
    TextCallback _adCallBack;
    std::vector<std::string> m_requests;
};
