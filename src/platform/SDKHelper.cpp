#include "platform/SDKHelper.h"

#include <nlohmann/json.hpp>

#include "core/GameConfig.h"
#include "core/Logger.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/SceneObject.h"
#include "platform/LogHelp.h"
#include "platform/SDKFactory.h"
#include "platform/SDKParent.h"
#include "update/VersionMgr.h"

namespace {

SDKHelper*& Instance() {
    static SDKHelper* instance = nullptr;
    return instance;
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

void SDKHelper::Awake() {
    if (Instance() && Instance() != this) {
        kiln::engine::Object::Destroy(this);
        return;
    }
    Instance() = this;
    GameConfig* config = GameConfig::instance();
    if (auto* owner = GetSceneObject()) {
        owner->KeepAcrossLoads();
        const PlatformDataEnum tag = config ? config->platformTag : PlatformDataEnum::vurkTest;
        sdkParent = SDKFactory::CreateSDKHelp(tag, owner);
    }
    if (sdkParent) {
        const int32_t p = sdkParent->GetPlatformId();
        Logger::Log("SDKHelper:GetPlatformId() p:" + std::to_string(p));
        if (p != -1 && config) config->platformData().platformId = static_cast<PlatformId>(p);
    }
}

void SDKHelper::OnDestroy() {
    if (Instance() == this) Instance() = nullptr;
}

void SDKHelper::AutoLogin() {
    Note("AutoLogin");
    if (sdkParent) sdkParent->AutoLogin();
}

void SDKHelper::UpdateApp(const std::string& url) {
    if (url.empty()) return;
    Note("UpdateApp:" + url);
    if (sdkParent) sdkParent->UpdateApp(url);
}

int32_t SDKHelper::GetSubChannelId() {
    return sdkParent ? sdkParent->GetSubChannelId() : 0;
}

int32_t SDKHelper::GetGameId() {
    return sdkParent ? sdkParent->GetGameId() : 1;
}

void SDKHelper::SubmitExtraData(const std::string& data, int32_t type) {
    Note("SubmitExtraData:" + std::to_string(type) + ":" + data);
    if (sdkParent) sdkParent->SubmitExtraData(data, type);
}

std::vector<std::string> SDKHelper::SplitFields(const std::string& text) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        auto pos = text.find(MSG_GAP, start);
        if (pos == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, pos - start));
        start = pos + 2;
    }
}

void SDKHelper::OnMessage(const std::string& message) {
    Logger::Log("SDKHelper:OnMessage() message:" + message);
    if (message.empty()) return;
    const auto fields = SplitFields(message);
    const std::string& word = fields[0];
    const std::string arg = fields.size() > 1 ? fields[1] : std::string();
    if (word == MSG_LOGIN_SUCCESS) {
        LoginSuccess();
    } else if (word == MSG_LOGIN_FAIL) {
        LoginFail();
    } else if (word == MSG_LOGIN_CANCEL) {
        LoginCancel();
    } else if (word == MSG_SDK_EXIT) {
        Note("Quit");
        kiln::engine::Application::Quit();
    } else if (word == MSG_AD_CALLBACK) {
        if (_adCallBack) _adCallBack(arg);
    } else if (word == MSG_TO_LUA) {
        Note("ToLua:" + message);
        if (_comMsgToLuaCB) _comMsgToLuaCB(message);
    } else if (word == MSG_SEND_TO_SERVER) {
        std::map<std::string, std::string> data;
        if (fields.size() > 2) {
            auto j = nlohmann::json::parse(fields[2], nullptr, false);
            if (j.is_object()) {
                for (auto& [key, value] : j.items())
                    data[key] = value.is_string() ? value.get<std::string>() : value.dump();
            } else {
                Logger::LogError("SDKHelper:OnMessage() MSG_SEND_TO_SERVER data is no JSON object");
                return;
            }
        }
        if (LogHelp* telemetry = LogHelp::instance()) telemetry->SendLogToServer(arg, data);
    } else if (word == MSG_COMMON) {
        OnMsgCommonCB(message);
    } else {
        // Account switch, logout and purchase results need the engine core and the game link,
        // which handle them once they exist; until then they are only recorded.
        Note("unhandled:" + word);
        Logger::Log(word);
    }
}

void SDKHelper::OnMsgCommonCB(const std::string& message) {
    OnMessage(std::string(MSG_TO_LUA) + MSG_GAP + message);
    const auto fields = SplitFields(message);
    Logger::Log("SDKHelper:OnMsgCommonCB() message:" + message);
    Logger::Log("SDKHelper:OnMsgCommonCB() msgs.Length:" + std::to_string(fields.size()));
    if (fields.size() < 3 || fields[0] != MSG_COMMON) return;
    Core::VersionMgr* update = Core::VersionMgr::instance();
    if (fields[1] == "assetpack_error") {
        aab_error = true;
        update->AppSplitError(fields[2]);
        return;
    }
    if (fields[1] != MSG_assetpack) return;
    const auto json = nlohmann::json::parse(fields[2], nullptr, false);
    if (!json.is_object()) {
        Logger::LogError("SDKHelper:OnMsgCommonCB() assetpack data is no JSON object");
        return;
    }
    auto text = [&](const char* key) {
        const auto it = json.find(key);
        if (it == json.end()) return std::string();
        return it->is_string() ? it->get<std::string>() : it->dump();
    };
    auto number = [&](const char* key) -> std::int32_t {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_number()) return 0;
        return static_cast<std::int32_t>(it->get<std::int64_t>());
    };
    const std::string status = text("status_name");
    if (status == "DOWNLOADING" || status == "TRANSFERRING") {
        update->SetProgressPercent(number("bytesDownloaded"), number("totalBytesToDownload"));
    } else if (status == "COMPLETED") {
        if (sdkParent && sdkParent->GetOnDemandAssetPackNameByNum(update->curSplit) == text("name"))
            update->startAppSplitDecode();
    } else if (status == "FAILED") {
        update->AppSplitError(std::string("FAILED"));
    }
}

void SDKHelper::LoginSuccess() {
    Note("LoginSuccess");
    Logger::WriteEngineLog(Logger::LogType::Log, "SDKHelper:LoginSuccess()");
    if (_msgLoginSuccess) _msgLoginSuccess();
}

void SDKHelper::LoginFail() {
    Note("LoginFail");
    Logger::WriteEngineLog(Logger::LogType::Warning, "SDKHelper.LoginFail()");
    if (_msgLoginFail) _msgLoginFail();
}

void SDKHelper::LoginCancel() {
    Note("LoginCancel");
    Logger::WriteEngineLog(Logger::LogType::Warning, "SDKHelper.LoginCancel()");
    if (_msgLoginCancel) _msgLoginCancel();
}

void SDKHelper::SetLoginHandler(Callback success, Callback fail) {
    _msgLoginSuccess = std::move(success);
    _msgLoginFail = std::move(fail);
}

void SDKHelper::SetLoginCancel(Callback cancel) {
    _msgLoginCancel = std::move(cancel);
}

void SDKHelper::SetComMsgToLuaCallBack(TextCallback callback) {
    _comMsgToLuaCB = std::move(callback);
}

void SDKHelper::SetADCallBack(TextCallback callback) {
    _adCallBack = std::move(callback);
}
