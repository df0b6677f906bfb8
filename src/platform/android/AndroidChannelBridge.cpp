/*
 * Forwards bridge operations by method name through CallVoid, CallInt and CallText. Optional
 * features are asked about first: an answer of 1 takes the channel's own exit or account switch,
 * and any other answer falls back to the shared quit panel or a message to SDKHelper. GetExitPanel
 * leads into DoExit, so both requests take one path.
 */
#include "platform/android/AndroidChannelBridge.h"

#include <nlohmann/json.hpp>

#include "core/GameConfig.h"
#include "core/Logger.h"
#include "net/TcpGameClient.h"
#include "net/TcpGameClientForLua.h"
#include "platform/SDKHelper.h"

AndroidChannelBridge::AndroidChannelBridge(std::string warningName)
    : m_warningName(std::move(warningName)) {}

AndroidChannelBridge::~AndroidChannelBridge() = default;

void AndroidChannelBridge::Warn(const std::string& line) const {
    Logger::WriteEngineLog(Logger::LogType::Warning, line);
}

void AndroidChannelBridge::SetHeartbeatPause(bool on) {
    // The facade is preferred when it exists; the client's field is written directly only without
    // it.
    if (TcpGameClientForLua* facade = TcpGameClientForLua::ins())
        facade->SetDotCutNet(on);
    else
        Tovi::Net::TcpGameClient::GetIns()->dotCutNet = on;
}

void AndroidChannelBridge::MmaiWithPause(const std::string& mmaiData) {
    // The pause goes on before the text is checked, so malformed JSON and a failing call both pass
    // through the handler, which lifts it and rethrows. After a normal return the pause is still
    // on.
    SetHeartbeatPause(true);
    try {
        RequireJson(mmaiData);
        CallVoid("Mmai", {mmaiData});
    } catch (...) {
        SetHeartbeatPause(false);
        throw;
    }
}

void AndroidChannelBridge::RequireJson(const std::string& text) {
    // The parse throws on malformed text, an empty one included. Its result is dropped, since the
    // original text is what gets sent.
    const auto parsed = nlohmann::json::parse(text);
    (void)parsed;
}

void AndroidChannelBridge::AutoLogin() {
    CallVoid("login");
}

void AndroidChannelBridge::LoginOut() {
    CallVoid("logout");
}

void AndroidChannelBridge::DoExit() {
    if (WarnOnDoExit()) Warn(m_warningName + ".DoExit");
    if (CallInt("isSupportExit") == 1) {
        CallVoid("exit");
        return;
    }
    // The interface's own toggle, qualified: this bridge's GetExitPanel leads back here.
    SDKParent::GetExitPanel();
}

void AndroidChannelBridge::GetExitPanel() {
    if (WarnOnGetExitPanel()) Warn(m_warningName + ".GetExitPanel");
    DoExit();
}

std::string AndroidChannelBridge::GetSDKVersionCode() {
    return CallText("GetSDKVersionCode");
}

std::string AndroidChannelBridge::GetSDKToken() {
    return CallText("GetSDKToken");
}

std::string AndroidChannelBridge::GetUserId() {
    return CallText("GetUserId");
}

std::string AndroidChannelBridge::GetSdkUserName() {
    // The method asked for is "GetUserName", not this method's own name.
    return CallText("GetUserName");
}

int32_t AndroidChannelBridge::IsSupportSwitchLogin() {
    const int32_t answer = CallInt("IsSupportSwitchLogin");
    // Any non-zero answer is returned as it is. Only 0 leads to the second question, because
    // SwitchAccount can use a logout in place of a switch.
    if (answer != 0) return answer;
    return CallInt("isSupportFunc", {std::string("logout")});
}

void AndroidChannelBridge::SubmitExtraData(const std::string& data, int32_t type) {
    CallVoid("SubmitExtraData", {data, type});
}

void AndroidChannelBridge::Mmai(const std::string& mmaiData) {
    CallVoid("Mmai", {mmaiData});
}

void AndroidChannelBridge::SwitchAccount() {
    // A real switch is preferred; logout is tried only when the answer is not 1.
    if (CallInt("isSupportFunc", {std::string("switchLogin")}) == 1) {
        CallVoid("switchLogin");
        return;
    }
    if (CallInt("isSupportFunc", {std::string("logout")}) == 1) {
        CallVoid("logout");
        return;
    }
    if (SwitchLineIsInfo())
        Logger::WriteEngineLog(Logger::LogType::Log, "SwitchAccount没有对应接口");
    else
        Warn("SwitchAccount没有对应接口");
    if (SDKHelper* helper = SDKHelper::instance()) helper->OnMessage(SDKHelper::MSG_SWITCH_ACCOUNT);
}

void AndroidChannelBridge::ShowAccountCenter() {
    CallVoid("ShowAccountCenter");
}

std::string AndroidChannelBridge::GetSdkExtension() {
    return CallText("GetSdkExtension");
}

int32_t AndroidChannelBridge::GetSubChannelId() {
    if (GameConfig* config = GameConfig::instance()) {
        try {
            const int32_t channel = config->platformData().channelId;
            // A configured id of 0 or below counts as not set. That case, a missing configuration
            // and a logged exception all end at the channel's own answer below.
            if (channel > 0) return channel;
        } catch (const std::exception& e) {
            Logger::LogError(std::string("AndroidChannelBridge: ") + e.what());
        }
    }
    return CallInt("GetSubChannelID");
}

std::string AndroidChannelBridge::GetCurChannelSubName() {
    return CallText("GetSubChannelSubName");
}

void AndroidChannelBridge::CopyTextToClipboard(const std::string& str) {
    CallVoid("CopyTextToClipboard", {str});
}

int32_t AndroidChannelBridge::GetGameId() {
    return CallInt("GetGameId");
}

void AndroidChannelBridge::KickOff() {
    CallVoid("kickOff");
}

std::string AndroidChannelBridge::GetDeviceId() {
    return CallText("GetDeviceId");
}

std::string AndroidChannelBridge::GetIdentifyId() {
    return CallText("GetIdentifyId");
}

std::string AndroidChannelBridge::GetMeta(const std::string& key) {
    // The key is passed on unchanged, to a method named "GetMetaString".
    return CallText("GetMetaString", {key});
}
