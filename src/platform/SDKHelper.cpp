/*
 * Links the game with the channel bridge in sdkParent. Calls from the game are forwarded to the
 * bridge; text messages come back through OnMessage, which splits them and uses the first word to
 * reach the stored callbacks, the telemetry or the version manager. Awake settles which component
 * is the instance and creates the bridge. A purchase started by Mmai pauses the heartbeat
 * time-out, and a result message, an error from the bridge, the time limit in Update or the
 * component's end lifts the pause again.
 */
#include "platform/SDKHelper.h"

#include <charconv>
#include <exception>
#include <map>

#include <nlohmann/json.hpp>

#include "assets/AssetConst.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Logger.h"
#include "core/Timer.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "luabridge/LuaClientTovi.h"
#include "net/TcpGameClient.h"
#include "net/TcpGameClientForLua.h"
#include "platform/LogHelp.h"
#include "platform/SDKFactory.h"
#include "platform/SDKParent.h"
#include "platform/android/AndroidSDKParent.h"
#include "update/VersionMgr.h"

namespace {

// Returned by reference so that Awake, OnDestroy and the destructor can assign the shared pointer
// through it.
SDKHelper*& Instance() {
    static SDKHelper* instance = nullptr;
    return instance;
}

void Warn(const std::string& line) {
    Logger::WriteEngineLog(Logger::LogType::Warning, line);
}

// Runs a callback of the scripts; an exception it throws is logged, so the step that follows
// (clearing the heartbeat pause, the next callback) still happens.
template <class F, class... A>
void RunCallback(const F& callback, const char* what, const A&... args) {
    // A callback that was not set is skipped without a log line.
    if (!callback) return;
    try {
        callback(args...);
    } catch (const std::exception& e) {
        Logger::LogError(std::string("SDKHelper: the ") + what + " callback failed: " + e.what());
    }
}

// A 32-bit count of an asset-pack report, the member `key`: a JSON integer or a text of decimal
// digits. False when it is missing or does not fit.
bool Count(const nlohmann::json& object, const char* key, int32_t& out) {
    const auto it = object.find(key);
    if (it == object.end()) return false;
    // Read as 64 bits first, so a value too large for 32 bits is seen and refused: 3000000000
    // fails the range test below instead of wrapping to a negative count.
    int64_t n = 0;
    if (it->is_number_integer()) {
        n = it->get<int64_t>();
    } else if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        // The digits must fill the whole text: "12" is accepted, "12x" and an empty text are
        // refused.
        if (ec != std::errc() || end != s.data() + s.size()) return false;
    } else {
        return false;
    }
    if (n < INT32_MIN || n > INT32_MAX) return false;
    out = static_cast<int32_t>(n);
    return true;
}

// Field 3 and everything after it: the JSON or error text of a message, which may itself hold
// "::" (inside a JSON string, say) and must reach its reader whole.
std::string FromThirdField(const std::vector<std::string>& fields) {
    // Callers check for at least three fields first, because at(2) throws otherwise. The fields a,
    // b, c, d give "c::d".
    std::string text = fields.at(2);
    for (std::size_t i = 3; i < fields.size(); ++i) text += SDKHelper::MSG_GAP + fields[i];
    return text;
}

std::string TextMember(const nlohmann::json& object, const char* key) {
    // A missing member reads as empty text. A string comes without its quotes, another value as
    // JSON text, so the number 5 becomes "5".
    const auto it = object.find(key);
    if (it == object.end()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

SDKHelper::SDKHelper() = default;

SDKHelper::~SDKHelper() {
    if (Instance() == this) Instance() = nullptr;
}

SDKHelper* SDKHelper::instance() {
    return Instance();
}

void SDKHelper::Register() {
    kiln::engine::ComponentRegistry::Register<SDKHelper>("SDKHelper");
}

const std::vector<uint8_t>& SDKHelper::LogoutBody() {
    // The MessagePack map {"t": 0}.
    static const std::vector<uint8_t> body = {0x81, 0xA1, 0x74, 0x00};
    return body;
}

// --- creation, start, ticks ----------------------------------------------------------------

void SDKHelper::Awake() {
    // A second helper removes itself before it creates a bridge. Its own OnDestroy then returns
    // early, because the instance is still the first helper.
    if (Instance() && Instance() != this) {
        kiln::engine::Object::Destroy(this);
        return;
    }
    Instance() = this;
    GameConfig* config = GameConfig::instance();
    if (auto* owner = GetSceneObject()) {
        // The bridge is added to this same scene object, so both survive scene changes together.
        owner->KeepAcrossLoads();
        // Without a configuration the vurkTest row decides the bridge.
        const PlatformDataEnum tag = config ? config->platformTag : PlatformDataEnum::vurkTest;
        sdkParent = SDKFactory::CreateSDKHelp(tag, owner);
    }
    if (sdkParent) {
        const int32_t p = sdkParent->GetPlatformId();
        Logger::Log("SDKHelper:GetPlatformId() p:" + std::to_string(p));
        // The value -1 leaves the configured platform id alone; another value replaces it in the
        // selected row, where later readers of the configuration find it.
        if (p != -1 && config) {
            // An error here is logged and must not stop Awake, since the cache folder still has to
            // be settled.
            try {
                config->platformData().platformId = static_cast<PlatformId>(p);
            } catch (const std::exception& e) {
                Logger::LogError(std::string("SDKHelper: ") + e.what());
            }
        }
    }
    FixCacheFolder();
}

void SDKHelper::FixCacheFolder() {
    // With a persistent folder from the engine the configured cache paths stay as they are.
    if (!kiln::engine::Application::PersistentDataPath().empty()) return;
    // Without a persistent folder from the engine the cache goes to the activity's data folder;
    // when that is unknown too, to the engine's temporary folder, never to "/assets/" at the
    // root of the file system.
    std::string base;
    // A failure leaves base empty, which leads on to the temporary folder below.
    try {
        base = AndroidSDKParent::persistentDataPath().value_or(std::string());
    } catch (const std::exception& e) {
        Logger::LogError(std::string("SDKHelper: the Android data folder is unknown: ") + e.what());
    }
    if (base.empty()) base = kiln::engine::Application::TemporaryCachePath();
    if (base.empty()) {
        Logger::LogError(
            "SDKHelper: no persistent or temporary data folder; the asset cache "
            "folder stays " +
            AssetConst::localCacheURI);
        return;
    }
    AssetConst::localCacheURI = base + "/assets/";
    AssetConst::www_localCacheURI = "file://" + AssetConst::localCacheURI;
}

void SDKHelper::Start() {
    // The back key is polled on Android alone; elsewhere no timer is made.
    if (kiln::engine::Application::Platform() != kiln::engine::RuntimePlatform::Android) return;
    _timer = std::make_unique<Tovi::Utils::Timer>(0.0f, 0);
    // The handler captures this, so OnDestroy marks the timer invalid and drops it.
    _timer->timerHandler = [this](float) { CheckBackKey(); };
}

void SDKHelper::CheckBackKey() {
    if (!kiln::engine::Input::GetKeyDown(kiln::engine::KeyCode::Escape)) return;
    // Before the script client exists the bridge handles the back key with its exit panel;
    // afterwards the scripts decide which panel to close.
    if (LuaClientTovi::Current() == nullptr) {
        if (sdkParent) sdkParent->GetExitPanel();
        return;
    }
    try {
        LuaClientTovi::CallLuaFunction("PanelManager.ReturnPanel");
    } catch (const std::exception& e) {
        Logger::LogError(std::string("SDKHelper: PanelManager.ReturnPanel failed: ") + e.what());
    }
}

void SDKHelper::Update() {
    // Only a pause begun by Mmai is timed here; one that the scripts set by themselves is left
    // alone.
    if (!m_pauseHeld) return;
    // The flag is read from the same place SetHeartbeatPause writes it: the script facade when
    // there is one, otherwise the game client. The two choices have to stay alike, or a pause
    // would seem to be released already.
    TcpGameClientForLua* facade = TcpGameClientForLua::ins();
    const bool on =
        facade ? facade->dotCutNet() : Tovi::Net::TcpGameClient::GetIns()->dotCutNet.load();
    if (!on) {
        // The scripts released it themselves.
        m_pauseHeld = false;
        return;
    }
    // Unscaled time is used, so a slowed or stopped game clock does not stretch the limit.
    m_pauseTime += kiln::engine::Time::UnscaledDeltaTime();
    if (m_pauseTime < PURCHASE_PAUSE_LIMIT) return;
    Logger::LogError("SDKHelper: no purchase result after " +
                     std::to_string(static_cast<int>(PURCHASE_PAUSE_LIMIT)) +
                     " s; the heartbeat time-out runs again");
    EndPurchasePause();
}

void SDKHelper::OnDestroy() {
    // A duplicate that Awake turned away stops here and leaves the real instance's pause and
    // pointer untouched.
    if (Instance() != this) return;
    // Once this component is gone nothing counts the pause's time, so the pause must not outlive
    // it.
    if (m_pauseHeld) EndPurchasePause();
    if (_timer) _timer->isValid = false;
    _timer.reset();
    Instance() = nullptr;
}

// --- heartbeat pause -------------------------------------------------------------------------

void SDKHelper::SetHeartbeatPause(bool on) {
    // The facade takes precedence when it exists; the game client's flag is written directly only
    // without it.
    if (TcpGameClientForLua* facade = TcpGameClientForLua::ins())
        facade->SetDotCutNet(on);
    else
        Tovi::Net::TcpGameClient::GetIns()->dotCutNet = on;
}

void SDKHelper::EndPurchasePause() {
    // Also called when no pause is held, for example by a result that arrives after the time
    // limit; it then just writes the flag as false again.
    m_pauseHeld = false;
    m_pauseTime = 0.0f;
    SetHeartbeatPause(false);
}

// --- forwards ----------------------------------------------------------------------------------

void SDKHelper::GetExitPanel() {
    // The forwards below share one rule: without a bridge, those that return nothing do nothing,
    // and those that return a value give a fixed default.
    if (sdkParent) sdkParent->GetExitPanel();
}
void SDKHelper::ShowLoginView() {
    if (sdkParent) sdkParent->ShowLoginView();
}
void SDKHelper::LogOut() {
    // LogOut and LoginOut both end in the bridge's LoginOut; the second also writes a warning
    // line.
    if (sdkParent) sdkParent->LoginOut();
}
void SDKHelper::LoginOut() {
    Warn("SDKHelper.LoginOut()");
    if (sdkParent) sdkParent->LoginOut();
}
void SDKHelper::DoExit() {
    Warn("SDKHelper.DoExit()");
    if (sdkParent) sdkParent->DoExit();
}
void SDKHelper::AutoLogin() {
    Note("AutoLogin");
    if (sdkParent) sdkParent->AutoLogin();
}
void SDKHelper::AutoLoginSpecial1() {
    if (sdkParent) sdkParent->AutoLoginSpecial1();
}
void SDKHelper::AutoLoginSpecial2() {
    if (sdkParent) sdkParent->AutoLoginSpecial2();
}
std::string SDKHelper::GetSDKVersionCode() {
    return sdkParent ? sdkParent->GetSDKVersionCode() : std::string();
}
std::string SDKHelper::GetSDKToken() {
    return sdkParent ? sdkParent->GetSDKToken() : std::string();
}
std::string SDKHelper::GetUserId() {
    return sdkParent ? sdkParent->GetUserId() : std::string();
}
std::string SDKHelper::GetSdkUserName() {
    return sdkParent ? sdkParent->GetSdkUserName() : std::string();
}
std::string SDKHelper::GetGameStr() {
    return sdkParent ? sdkParent->GetGameStr() : std::string();
}
std::string SDKHelper::GetCpuInfo() {
    // The default here is a visible placeholder, unlike the empty text of the other text getters.
    return sdkParent ? sdkParent->GetCpuInfo() : std::string("--");
}
std::string SDKHelper::GetSdkExtension() {
    return sdkParent ? sdkParent->GetSdkExtension() : std::string();
}
std::string SDKHelper::GetCurChannelSubName() {
    return sdkParent ? sdkParent->GetCurChannelSubName() : std::string();
}
std::string SDKHelper::GetDeviceId() {
    return sdkParent ? sdkParent->GetDeviceId() : std::string();
}
std::string SDKHelper::GetIdentifyId() {
    return sdkParent ? sdkParent->GetIdentifyId() : std::string();
}
std::string SDKHelper::GetNotchInfoStr() {
    return sdkParent ? sdkParent->GetNotchInfoStr() : std::string();
}
std::string SDKHelper::GetMeta(const std::string& key) {
    return sdkParent ? sdkParent->GetMeta(key) : std::string();
}
std::string SDKHelper::CallStringMethod(const std::string& className, const std::string& methodName,
                                        const std::string& json) {
    return sdkParent ? sdkParent->CallStringMethod(className, methodName, json) : std::string();
}
int32_t SDKHelper::IsSupportSwitchLogin() {
    return sdkParent ? sdkParent->IsSupportSwitchLogin() : 1;
}
int32_t SDKHelper::ChangeStoreIdToGameId(int32_t storeId) {
    // Without a bridge the store id is not passed through; the answer is -1.
    return sdkParent ? sdkParent->ChangeStoreIdToGameId(storeId) : -1;
}
int32_t SDKHelper::GetSubChannelId() {
    return sdkParent ? sdkParent->GetSubChannelId() : 0;
}
int32_t SDKHelper::GetGameId() {
    return sdkParent ? sdkParent->GetGameId() : 1;
}
int32_t SDKHelper::GetEvnStatu() {
    return sdkParent ? sdkParent->GetEvn() : 1;
}
float SDKHelper::GetBatteryLevel() {
    // The negative default sets a missing reading apart from a level of 0, and GetSignalStrength
    // does the same.
    return sdkParent ? sdkParent->GetBatteryLevel() : -1.0f;
}
float SDKHelper::GetSignalStrength() {
    return sdkParent ? sdkParent->GetSignalStrength() : -1.0f;
}
void SDKHelper::SubmitExtraData(const std::string& data, int32_t type) {
    Note("SubmitExtraData:" + std::to_string(type) + ":" + data);
    if (sdkParent) sdkParent->SubmitExtraData(data, type);
}
void SDKHelper::SetUserInfo(const std::string& data) {
    if (sdkParent) sdkParent->SetUserInfo(data);
}
void SDKHelper::SetChannelVersion(const std::string& data) {
    if (sdkParent) sdkParent->SetChannelVersion(data);
}
void SDKHelper::OnSignalStrengthsChanged(const std::string& s) {
    if (sdkParent) sdkParent->OnSignalStrengthsChanged(s);
}
void SDKHelper::InitCharge(const kiln::lua::LuaTable& table) {
    if (sdkParent) sdkParent->InitCharge(table);
}
void SDKHelper::KickOff() {
    if (sdkParent) sdkParent->KickOff();
}
void SDKHelper::ShowAccountCenter() {
    if (sdkParent) sdkParent->ShowAccountCenter();
}
void SDKHelper::CopyTextToClipboard(const std::string& str) {
    if (sdkParent) sdkParent->CopyTextToClipboard(str);
}
void SDKHelper::SetPrivaryStatu(bool a) {
    if (sdkParent) sdkParent->SetPrivaryStatu(a);
}
void SDKHelper::SetSdkMmaiCallBack(TextCallback callBack, TextCallback callBack1) {
    // Nothing is kept here: without a bridge both callbacks are dropped.
    if (sdkParent) sdkParent->SetSdkMmaiCallBack(std::move(callBack), std::move(callBack1));
}

// --- message dispatch ----------------------------------------------------------------------------

std::vector<std::string> SDKHelper::SplitFields(const std::string& text) {
    // The result has at least one field, so callers may read the first without a check. An empty
    // text gives one empty field, "a::b" gives two, and "a::" gives "a" and an empty one.
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        auto pos = text.find(MSG_GAP, start);
        if (pos == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, pos - start));
        // The 2 is the length of MSG_GAP and has to follow it if the separator changes.
        start = pos + 2;
    }
}

std::string SDKHelper::LoggedText(const std::string& message) {
    const auto fields = SplitFields(message);
    // A text with a single field is returned whole, since there is nothing behind the word to hold
    // back.
    if (fields.size() < 2) return message;
    const std::string& word = fields[0];
    const std::string& second = fields[1];
    // The shell's own texts: the update's milestones and the asset-pack service's reports.
    const bool own = word == MSG_COMMON ||
                     (word == MSG_TO_LUA && (second == MSG_update || second == MSG_update_unpack ||
                                             second == MSG_split || second == MSG_split_unpack ||
                                             second == MSG_preload || second == MSG_COMMON));
    if (own) return message;
    // Only the first word and the length of the rest are kept: "abc::12345" has 10 characters,
    // less 3 for the word and 2 for the gap, and is logged as "abc::<5 characters not logged>".
    return word + MSG_GAP + "<" + std::to_string(message.size() - word.size() - 2) +
           " characters not logged>";
}

void SDKHelper::OnMessage(const std::string& message) {
    Logger::Log("SDKHelper:OnMessage() message:" + LoggedText(message));
    if (message.empty()) return;
    const auto fields = SplitFields(message);
    const std::string& word = fields[0];
    // This is the second field alone. Branches that need the text behind a further gap use the
    // whole message or FromThirdField instead.
    const std::string arg = fields.size() > 1 ? fields[1] : std::string();
    if (word == MSG_LOGIN_SUCCESS) {
        LoginSuccess();
    } else if (word == MSG_LOGIN_FAIL) {
        LoginFail();
    } else if (word == MSG_LOGIN_CANCEL) {
        LoginCancel();
    } else if (word == MSG_LOGIN_OUT || word == MSG_SWITCH_ACCOUNT) {
        _SwitchAccount();
    } else if (word == MSG_LOGOUT_SUCCESS) {
        LogoutSuccess();
    } else if (word == MSG_MMAI_SUCCESS) {
        // MmaiSuccess calls into the bridge, which may throw. The pause ends on either route, and
        // the error then travels on to the caller.
        try {
            MmaiSuccess(arg);
        } catch (...) {
            EndPurchasePause();
            throw;
        }
        EndPurchasePause();
    } else if (word == MSG_MMAI_FAIL) {
        // The pause ends, and the scripts hear of the failure with the bridge's text.
        EndPurchasePause();
        _MmaiFaild(arg);
    } else if (word == MSG_SDK_EXIT) {
        _OnMsgSdkExit();
    } else if (word == MSG_AD_CALLBACK) {
        _AdCallBack(arg);
    } else if (word == MSG_TO_LUA) {
        Note("ToLua:" + message);
        // The scripts receive the whole message, its leading word included.
        _ComMsgToLuaCB(message);
    } else if (word == MSG_SEND_TO_SERVER) {
        if (fields.size() < 3) return;
        // With exceptions switched off, broken JSON gives a discarded value, which is no object
        // and so meets the same test as a wrong type.
        auto j = nlohmann::json::parse(FromThirdField(fields), nullptr, false);
        if (!j.is_object()) {
            Logger::LogError("SDKHelper:OnMessage() MSG_SEND_TO_SERVER data is no JSON object");
            return;
        }
        // Telemetry fields are flat texts, so other values are written as JSON: {"a":"x","b":2}
        // becomes a=x and b=2.
        std::map<std::string, std::string> data;
        for (auto& [key, value] : j.items())
            data[key] = value.is_string() ? value.get<std::string>() : value.dump();
        // Without a telemetry component the post is dropped.
        if (LogHelp* telemetry = LogHelp::instance()) telemetry->SendLogToServer(arg, data);
    } else if (word == MSG_COMMON) {
        OnMsgCommonCB(message);
    } else {
        Note("unhandled:" + word);
        Logger::Log(word);
    }
}

void SDKHelper::OnMsgCommonCB(const std::string& message) {
    const auto fields = SplitFields(message);
    Logger::Log("SDKHelper:OnMsgCommonCB() message:" + message);
    Logger::Log("SDKHelper:OnMsgCommonCB() msgs.Length:" + std::to_string(fields.size()));
    // The scripts hear of a common message before the shell acts on it. With MSG_TO_LUA put in
    // front, the nested OnMessage takes the script branch and does not come back here.
    OnMessage(std::string(MSG_TO_LUA) + MSG_GAP + message);
    if (fields.size() < 2) return;
    const std::string& kind = fields[1];
    if (kind == MSG_assetpack) {
        if (fields.size() < 3) return;
        const std::string data = FromThirdField(fields);
        // Parsed without exceptions; bad text is caught by the object test below.
        const auto json = nlohmann::json::parse(data, nullptr, false);
        if (!json.is_object()) {
            Logger::LogError("SDKHelper:OnMsgCommonCB() assetpack data is no JSON object: " + data);
            return;
        }
        const std::string status = TextMember(json, "status_name");
        const std::string name = TextMember(json, "name");
        Core::VersionMgr* update = Core::VersionMgr::instance();
        if (status == "DOWNLOADING" || status == "TRANSFERRING") {
            int32_t n = 0;
            int32_t t = 0;
            // Both counts must be readable, otherwise the progress stays as it was. They may
            // arrive as numbers or as digit texts.
            if (!Count(json, "bytesDownloaded", n) || !Count(json, "totalBytesToDownload", t)) {
                Logger::LogError(
                    "SDKHelper:OnMsgCommonCB() assetpack byte counts are no 32-bit "
                    "integers: " +
                    data);
                return;
            }
            Logger::Log("SDKHelper:OnMsgCommonCB() assetpack  asset_pack_name:" + name +
                        ",status_name:" + status + ",bytesDownloaded:" + std::to_string(n) +
                        ",totalBytesToDownload:" + std::to_string(t));
            update->SetProgressPercent(n, t);
        } else if (status == "COMPLETED") {
            // The split in progress decides which pack is awaited, so it is read now, when the
            // completion arrives.
            const int32_t split = update->curSplit;
            Engine::AddContentToErrorLog("SDKHelper:OnMsgCommonCB() assetpack:" + status +
                                         ",split_num:" + std::to_string(split));
            const std::string expected =
                sdkParent ? sdkParent->GetOnDemandAssetPackNameByNum(split) : std::string();
            // Without a pack name for the split (no asset-pack delivery) no completion matches.
            const bool match = !expected.empty() && name == expected;
            Logger::Log("SDKHelper:OnMsgCommonCB() COMPLETED assetpack asset_pack_name:" + name +
                        ",onDemandAssetPackName:" + expected + ",split_num:" +
                        std::to_string(split) + ",isTrue:" + (match ? "True" : "False"));
            // Unpacking starts only for the pack of the current split; the completion of another
            // pack is merely logged.
            if (match) update->startAppSplitDecode();
        } else if (status == "FAILED") {
            Logger::Log("SDKHelper:OnMsgCommonCB() FAILED");
            update->AppSplitError(std::string("FAILED"));
            Engine::AddContentToErrorLog("SDKHelper:OnMsgCommonCB() FAILED");
        } else {
            if (status == "NOT_INSTALLED") Logger::Log("SDKHelper:OnMsgCommonCB() NOT_INSTALLED");
            Engine::AddContentToErrorLog("SDKHelper:OnMsgCommonCB() NOT_INSTALLED");
        }
    } else if (kind == "assetpack_error") {
        if (fields.size() < 3) return;
        // Set before the version manager is told, so the flag already holds while AppSplitError
        // runs.
        aab_error = true;
        const std::string error = FromThirdField(fields);
        Core::VersionMgr::instance()->AppSplitError(error);
        Engine::AddContentToErrorLog("SDKHelper:OnMsgCommonCB() assetpack_error:" + error);
    } else if (kind == MSG_TO_LUA) {
        _ComMsgToLuaCB(message);
    } else {
        Logger::Log(message);
    }
}

// --- login
// ------------------------------------------------------------------------------------------

void SDKHelper::LoginSuccess() {
    Note("LoginSuccess");
    Logger::WriteEngineLog(Logger::LogType::Log, "SDKHelper:LoginSuccess()");
    _LoginSuccess();
}

void SDKHelper::_LoginSuccess() {
    // The callback stays stored, so a later login reports through it again.
    RunCallback(_msgLoginSuccess, "login success");
}

void SDKHelper::LoginFail() {
    Note("LoginFail");
    Warn("SDKHelper.LoginFail()");
    RunCallback(_msgLoginFail, "login failure");
}

void SDKHelper::LoginCancel() {
    Note("LoginCancel");
    Warn("SDKHelper.LoginCancel()");
    RunCallback(_msgLoginCancel, "login cancel");
}

void SDKHelper::SetLoginHandler(Callback loginSuccess, Callback loginFail) {
    // Both handlers are replaced together; an empty one switches its report off. The cancel
    // handler is set separately by SetLoginCancel.
    _msgLoginSuccess = std::move(loginSuccess);
    _msgLoginFail = std::move(loginFail);
}

void SDKHelper::SetLoginCancel(Callback loginCancel) {
    _msgLoginCancel = std::move(loginCancel);
}

void SDKHelper::SetComMsgToLuaCallBack(TextCallback callBack) {
    _comMsgToLuaCB = std::move(callBack);
}

// --- purchase
// ---------------------------------------------------------------------------------------

void SDKHelper::Mmai(const std::string& mmaiData, Callback mmaiSuccessCallBack,
                     TextCallback mmaiFailCallBack) {
    Warn("SDKHelper:Mmai() mmaiData:" + mmaiData);
    // The callbacks are stored before the bridge is called, because a result may come back while
    // that call is still running.
    _mmaiSuccess = std::move(mmaiSuccessCallBack);
    _mmaiFail = std::move(mmaiFailCallBack);
    // For the same reason the pause starts before the bridge is called: a result delivered inside
    // the call can then end it, and it is not set again afterwards.
    m_pauseHeld = true;
    m_pauseTime = 0.0f;
    SetHeartbeatPause(true);
    if (!sdkParent) {
        // Without a bridge no result would ever arrive, so the pause ends at once and the scripts
        // get a failure with a text.
        EndPurchasePause();
        _MmaiFaild("no channel bridge");
        return;
    }
    try {
        sdkParent->Mmai(mmaiData);
    } catch (...) {
        // The bridge's error reaches the caller, but the connections keep their time-out.
        EndPurchasePause();
        throw;
    }
}

void SDKHelper::MmaiSuccess(const std::string& data) {
    // The bridge deals with the result before the scripts hear of it. The pause is not touched
    // here; OnMessage ends it.
    if (sdkParent) sdkParent->MmaiSuccess(data);
    _MmaiSuccess();
}

void SDKHelper::_MmaiSuccess() {
    RunCallback(_mmaiSuccess, "purchase success");
}

void SDKHelper::MmaiFaild(const std::string& data) {
    // Used by direct callers. A failure message takes the shorter way from OnMessage to
    // _MmaiFaild, without this call to the bridge.
    if (sdkParent) sdkParent->MmaiFaild(data);
    _MmaiFaild(data);
}

void SDKHelper::_MmaiFaild(const std::string& data) {
    RunCallback(_mmaiFail, "purchase failure", data);
}

// --- account switch and logout
// --------------------------------------------------------------------

void SDKHelper::SwitchLogin(Callback action) {
    Warn("SDKHelper:SwitchLogin()");
    // Stored before the bridge is asked, so a switch message sent during the call already finds
    // it.
    _switchAccount = std::move(action);
    if (sdkParent) sdkParent->SwitchAccount();
}

void SDKHelper::_SwitchAccount() {
    if (_switchAccount) {
        // The action serves one switch. It is taken out and the member cleared before the call, so
        // an action that calls SwitchLogin again keeps the new one it stores. The explicit null is
        // needed because a moved-from function object need not be empty.
        Callback action = std::move(_switchAccount);
        _switchAccount = nullptr;
        RunCallback(action, "account switch");
        return;
    }
    // No action is waiting, so the switch was not asked for through SwitchLogin and the game
    // itself is left.
    LeaveGame(true);
}

void SDKHelper::LogoutSuccess() {
    LeaveGame(false);
}

void SDKHelper::LeaveGame(bool isSwitchAccount) {
    Tovi::Net::TcpGameClient* game = Tovi::Net::TcpGameClient::GetIns();
    // While connected, the server is sent the logout command and this call ends there, without
    // closing the connection or restarting the game.
    if (game->isConnected()) {
        game->SendBytes(LOGOUT_CMD, LogoutBody());
        return;
    }
    // Without a live connection there is nobody to tell, so the client is closed first and the
    // game then restarts locally.
    game->Close();
    if (Engine* engine = Engine::instance())
        engine->ReStartGame(isSwitchAccount);
    else
        Logger::LogError("SDKHelper: no engine to restart the game");
}

void SDKHelper::_LogOutCallback() {
    if (sdkParent) sdkParent->LogOutCallback();
}

// --- adverts, texts for the scripts, the rest --------------------------------------------------

void SDKHelper::CallAD(TextCallback action) {
    // Kept after use, so further advert messages reach the same callback until the next CallAD
    // replaces it.
    _adCallBack = std::move(action);
    if (sdkParent) sdkParent->CallAD();
}

void SDKHelper::_AdCallBack(const std::string& data) {
    RunCallback(_adCallBack, "advert", data);
}

void SDKHelper::_ComMsgToLuaCB(const std::string& data) {
    RunCallback(_comMsgToLuaCB, "script message", data);
}

void SDKHelper::_ComMsgCB(const std::string& data) {
    RunCallback(_comMsgCB, "common message", data);
}

void SDKHelper::_OnMsgSdkExit() {
    Note("Quit");
    kiln::engine::Application::Quit();
}

std::string SDKHelper::reqCommonMsg(const std::string& msg) {
    return sdkParent ? sdkParent->reqCommonMsg(msg) : std::string();
}

void SDKHelper::UpdateApp(const std::string& url) {
    // An empty address is ignored silently, while one of another scheme is refused with an error
    // line.
    if (url.empty()) return;
    // Every bridge hands the address to a system handler; only web addresses go there.
    if (!SDKParent::IsWebAddress(url)) {
        Logger::LogError("SDKHelper.UpdateApp() refused, not an http or https address: " + url);
        return;
    }
    Note("UpdateApp:" + url);
    if (sdkParent) sdkParent->UpdateApp(url);
}

std::optional<std::string> SDKHelper::GetCallStringMethodResult(const std::string& className,
                                                                const std::string& methodName,
                                                                const std::string& json) {
    // No value means that there is no bridge, that the reply is no JSON object, or that it does
    // not report a result; an empty text is a real result.
    if (!sdkParent) return std::nullopt;
    const auto reply = nlohmann::json::parse(
        sdkParent->CallStringMethod(className, methodName, json), nullptr, false);
    if (!reply.is_object()) return std::nullopt;
    const auto exits = reply.find("exits");
    const auto result = reply.find("result");
    // The member "exits" must be the text "true". {"exits":"true","result":"5"} gives 5, whereas a
    // JSON boolean true gives no value.
    if (exits == reply.end() || !exits->is_string() || exits->get<std::string>() != "true" ||
        result == reply.end())
        return std::nullopt;
    // A result that is not a string comes back as JSON text, so an object keeps its structure for
    // the caller to parse.
    return result->is_string() ? result->get<std::string>() : result->dump();
}

int32_t SDKHelper::GetDeliverState() {
    // Answered by the version manager, so it does not depend on a bridge being present.
    return Core::VersionMgr::instance()->GetDeliverState();
}
