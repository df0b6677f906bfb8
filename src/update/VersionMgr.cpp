#include "update/VersionMgr.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <random>
#include <stdexcept>

#include "assets/AssetConst.h"
#include "core/FileTool.h"
#include "core/GameConfig.h"
#include "core/Logger.h"
#include "core/Util.h"
#include "engine/MainThread.h"
#include "engine/MainThreadDispatcher.h"
#include "engine/Time.h"
#include "engine/web/WebForm.h"
#include "engine/web/WebRequest.h"
#include "platform/SDKHelper.h"
#include "platform/SDKParent.h"
#include "update/AcceptAllCertificatesSignedWithASpecificPublicKey.h"
#include "update/VersionMgrQueries.h"

namespace Core {

namespace {

// The placeholder base address before Init settles the real ones; never requested when Init
// runs first.
constexpr const char* kPlaceholderUrl = "http://127.0.0.1/";

std::string s_sourcesUpdateURL = kPlaceholderUrl;
std::string s_versionFileURL = kPlaceholderUrl;

VersionMgr::Services& ServicesRef() {
    static VersionMgr::Services services;
    return services;
}

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string Bool(bool b) {
    return b ? "True" : "False";
}

std::shared_ptr<Core::IPreferenceStore> Prefs() {
    return Util::GetPreferenceStore();
}

// The neighbours, each through its service hook when one is set, else through the running
// configuration component and SDK front end.
bool UsePCAssets() {
    const auto& s = VersionMgr::GetServices();
    if (s.usePCAssets) return s.usePCAssets();
    GameConfig* config = GameConfig::instance();
    return config && config->usePCAssets;
}

bool IsLoadAppBreakUpk() {
    const auto& s = VersionMgr::GetServices();
    if (s.isLoadAppBreakUpk) return s.isLoadAppBreakUpk();
    GameConfig* config = GameConfig::instance();
    return config && config->isLoadAppBreakUpk;
}

void SubmitExtraData(const std::string& data, int type) {
    const auto& s = VersionMgr::GetServices();
    if (s.submitExtraData)
        s.submitExtraData(data, type);
    else if (SDKHelper* sdk = SDKHelper::instance())
        sdk->SubmitExtraData(data, type);
}

int SubChannelId() {
    const auto& s = VersionMgr::GetServices();
    if (s.subChannelId) return s.subChannelId();
    SDKHelper* sdk = SDKHelper::instance();
    return sdk ? sdk->GetSubChannelId() : 0;
}

SDKParent* Bridge() {
    SDKHelper* sdk = SDKHelper::instance();
    return sdk ? sdk->sdkParent : nullptr;
}

std::string BridgeWebUrl() {
    const auto& s = VersionMgr::GetServices();
    if (s.bridgeWebUrl) return s.bridgeWebUrl();
    SDKParent* bridge = Bridge();
    return bridge ? bridge->GetWebUrl() : std::string();
}

std::string BridgeVersionUrl() {
    const auto& s = VersionMgr::GetServices();
    if (s.bridgeVersionUrl) return s.bridgeVersionUrl();
    SDKParent* bridge = Bridge();
    return bridge ? bridge->GetVersionUrl() : std::string();
}

int BridgeUseSdk() {
    const auto& s = VersionMgr::GetServices();
    if (s.bridgeUseSdk) return s.bridgeUseSdk();
    SDKParent* bridge = Bridge();
    return bridge ? bridge->GetUseSdk() : -1;
}

// Settles one base address from its override file in the download cache: an existing file wins
// over the row; otherwise the row's address is written there for the next run.
void SettleOverride(const std::string& fileName, std::string& address, const char* existsLog) {
    const std::string path = AssetConst::localCacheURI + fileName;
    if (FileTool::IsExistFile(path)) {
        address = Trim(FileTool::ReadAllText(path).value_or(std::string()));
        Logger::Log(std::string(existsLog) + address);
    } else {
        FileTool::CreateDirectory(path);
        FileTool::WriteAllText(path, Trim(address));
    }
}

}  // namespace

std::int32_t VersionMgr::SPLIT_NUM = AssetConst::SPLIT_NUM;
bool VersionMgr::IsReadStreaming = true;
std::string VersionMgr::serverHotUpdate;

VersionMgr::VersionMgr() = default;
VersionMgr::~VersionMgr() {
    ReleaseRequest();
}

VersionMgr* VersionMgr::instance() {
    static VersionMgr the;
    return &the;
}

void VersionMgr::SetServices(Services services) {
    ServicesRef() = std::move(services);
}

const VersionMgr::Services& VersionMgr::GetServices() {
    return ServicesRef();
}

const std::string& VersionMgr::sourcesUpdateURL() {
    return s_sourcesUpdateURL;
}
void VersionMgr::sourcesUpdateURL(const std::string& url) {
    s_sourcesUpdateURL = url;
}
const std::string& VersionMgr::versionFileURL() {
    return s_versionFileURL;
}
void VersionMgr::versionFileURL(const std::string& url) {
    s_versionFileURL = url;
}

PlatformData& VersionMgr::Row() const {
    const auto& s = GetServices();
    if (s.platformData) {
        if (PlatformData* row = s.platformData()) return *row;
    }
    if (GameConfig* config = GameConfig::instance()) return config->platformData();
    return _ownRow;
}

std::string VersionMgr::Host() const {
    const auto& s = GetServices();
    if (s.host) return s.host();
    if (GameConfig* config = GameConfig::instance()) return config->host();
    return Row().host();
}

std::string VersionMgr::StatusName(EDeliverServerStatus status) {
    switch (status) {
        case EDeliverServerStatus::EDeliverServerStatus_UnInit:
            return "EDeliverServerStatus_UnInit";
        case EDeliverServerStatus::EDeliverServerStatus_Normal:
            return "EDeliverServerStatus_Normal";
        case EDeliverServerStatus::EDeliverServerStatus_Check:
            return "EDeliverServerStatus_Check";
    }
    return std::to_string(static_cast<int>(status));
}

std::string VersionMgr::ErrorName(ErrorType type) {
    switch (type) {
        case ErrorType::net:
            return "net";
        case ErrorType::io:
            return "io";
        case ErrorType::other:
            return "other";
    }
    return std::to_string(static_cast<int>(type));
}

void VersionMgr::PostToLua(const std::string& text) {
    auto post = [text] {
        if (const auto& fn = GetServices().onMessage)
            fn(text);
        else if (SDKHelper* sdk = SDKHelper::instance())
            sdk->OnMessage(text);
    };
    if (kiln::engine::MainThread::IsMainThread())
        post();
    else
        kiln::engine::MainThreadDispatcher::Post(post);
}

void VersionMgr::ReleaseRequest() {
    if (_www) {
        _www->Dispose();
        _www.reset();
    }
}

void VersionMgr::NotifyProcess(std::int32_t current, std::int32_t total) {
    if (auto cb = onProcess) cb(current, total);
}

// ------------------------------------------------------------------------------------------
// The machine
// ------------------------------------------------------------------------------------------

void VersionMgr::state(UpdateState s) {
    const UpdateState before = _state;
    _state = s;
    if (s != before) {
        if (auto cb = onState) cb(s);
    }
}

void VersionMgr::Init() {
    VersionMgrQueries::Install();
    state(UpdateState::none);
    InitLocalVer();
    InitVerAndSources();
    InitAppSplitLoaded();
    if (!streamingFiles) {
        InitAppFiles();
        InitAppFilesEx();
        Logger::Log("VersionMgr:InAppSource() appSplitFilesList");
        InitAppFilesSplitList();
    }
    if (!gbc) InitGameBuildConfig();
    // The first-run unpacker is made here once it exists; until then IsReadStreaming keeps the
    // first-run unpacking off.
}

void VersionMgr::InitGameBuildConfig() {
    Logger::Log("VersionMgr:InitGameBuildConfig()");
    const auto& s = GetServices();
    std::optional<std::string> text;
    if (s.loadTextAsset) text = s.loadTextAsset(AssetConst::app_game_build_config);
    if (!text) {
        Logger::Log("VersionMgr:InitGameBuildConfig() tmpTextAsset == null");
        return;
    }
    try {
        gbc = Assets::Scripts::Help::GameBuildConfig::FromJson(*text);
    } catch (const std::exception& e) {
        Logger::LogError(std::string("VersionMgr:InitGameBuildConfig() ") + e.what());
        return;
    }
    Logger::Log("VersionMgr:InitGameBuildConfig() is_obb:" + Bool(gbc->is_obb));
    Logger::Log("VersionMgr:InitGameBuildConfig() is_aab:" + Bool(gbc->is_aab));
    Logger::Log("VersionMgr:InitGameBuildConfig() is_use_new_api:" + Bool(gbc->is_use_new_api));
    Logger::Log("VersionMgr:InitGameBuildConfig() compress_mode:" + gbc->compress_mode);
    if (gbc->is_aab) {
        Row().appSpliteCompressMode = AssetConst::compress_mode_aab;
        const int lineNum = Util::GetInt(AssetConst::key_line_num, 1);
        AssetConst::is_use_cdn_in_aab = lineNum == AssetConst::key_line_num_cdn;
        Logger::Log("VersionMgr:InitGameBuildConfig() line_num:" + std::to_string(lineNum) +
                    ",is_use_cdn_in_aab:" + Bool(AssetConst::is_use_cdn_in_aab));
    }
}

std::string VersionMgr::GetSDKValueByKey(const std::string& key, const std::string& defaultValue) {
    Logger::Log("OtherUtil:SetSDKValueByKey() key:" + key + ",default_value:" + defaultValue);
    std::string value = Util::GetString("sdk_key_" + key);
    if (value.empty()) value = defaultValue;
    Logger::Log("OtherUtil:SetSDKValueByKey() 2 key:" + key + ",sdk_value:" + value);
    return value;
}

void VersionMgr::StartUpdate(CompleteCallback complete, ProcessCallback process,
                             StateCallback stateCb, ErrorCallback error, bool useUpdate,
                             BoolCallback checkedUpdate, BoolCallback appUpdate) {
    onState = std::move(stateCb);
    onProcess = std::move(process);
    onComplete = std::move(complete);
    onError = std::move(error);
    onCheckedUpdate = std::move(checkedUpdate);
    onAppUpdate = std::move(appUpdate);
    _useUpdate = useUpdate;
    if (const auto& fn = GetServices().setUseUpdate) fn(useUpdate);
    if (useUpdate)
        _CheckServerDeliver();
    else
        LoadPreload();
}

void VersionMgr::Step() {
    switch (_state) {
        case UpdateState::check:
            VersionHandler();
            break;
        case UpdateState::load:
            // Steps the patch downloader once there is one.
            break;
        case UpdateState::code:
            CodeHandler();
            break;
        case UpdateState::done:
            AfterDone();
            break;
        case UpdateState::preload:
            Preload();
            break;
        case UpdateState::deCodeApp:
            // Steps the first-run unpacker once there is one.
            break;
        case UpdateState::loadAppSplit:
            AppSplitLoading();
            break;
        case UpdateState::deCodeAppSplit:
            AppSplitComplete();
            break;
        case UpdateState::checkServerDeliver:
            _CheckServerDeliverState();
            break;
        case UpdateState::preDownload:
            if (!_preDownLoad.load()) StartLoadSplit(1);
            break;
        case UpdateState::loadAppBreakUpk:
            LoadedBreakAppFileUpk();
            break;
        case UpdateState::none:
        case UpdateState::error:
        case UpdateState::wait:
            break;
    }
}

void VersionMgr::Done() {
    Util::Log("VersionMgr.Done()");
    state(UpdateState::done);
    onState = nullptr;
    onProcess = nullptr;
    onCheckedUpdate = nullptr;
    onAppUpdate = nullptr;
    onError = nullptr;
}

void VersionMgr::AfterDone() {
    // Taken out before the call, so a completion set by the callback itself survives.
    if (auto cb = std::move(onComplete)) {
        onComplete = nullptr;
        cb();
    }
    state(UpdateState::none);
}

void VersionMgr::OnError(ErrorType type, const std::string& text, bool clear) {
    Logger::LogWarning("OnError() type:" + ErrorName(type) + ",error:" + text +
                       ",clear:" + Bool(clear));
    state(UpdateState::error);
    if (auto cb = onError) cb(type, text);
    if (clear) Clear();
}

void VersionMgr::OnError(ErrorType type, const std::string& text) {
    Logger::LogWarning("OnError() type:" + ErrorName(type) + ",error:" + text);
    OnError(type, text, true);
}

void VersionMgr::OnError(const std::string& text) {
    Logger::LogWarning("OnError() error:" + text);
    OnError(ErrorType::net, text, true);
}

void VersionMgr::Clear() {
    onState = nullptr;
    onProcess = nullptr;
    onSplitComplete = nullptr;
    onComplete = nullptr;
    onError = nullptr;
    onCheckedUpdate = nullptr;
    _updateVersion.clear();
    _newVersion.clear();
    ReleaseRequest();
    // The split and patch downloaders are cleared and dropped here once they exist.
    state(UpdateState::none);
}

// ------------------------------------------------------------------------------------------
// Addresses
// ------------------------------------------------------------------------------------------

void VersionMgr::InitVerAndSources() {
    PlatformData& row = Row();

    SettleOverride(AssetConst::file_name_sourcesUpdateURL, row.webUrl,
                   "SDKHelper:platformData() IsExistFile _webUrl:");
    const std::string bridgeWeb = BridgeWebUrl();
    Logger::Log("SDKHelper:GetWebUrl() tmp_webUrl_url:" + bridgeWeb);
    if (!bridgeWeb.empty()) row.webUrl = Trim(bridgeWeb);

    SettleOverride(AssetConst::file_name_versionFileURL, row.versionUrl,
                   "SDKHelper:platformData() IsExistFile _versionUrl:");
    const std::string bridgeVersion = BridgeVersionUrl();
    Logger::Log("SDKHelper:GetVersionUrl() tmp_version_url:" + bridgeVersion);
    if (!bridgeVersion.empty()) row.versionUrl = Trim(bridgeVersion);

    const int useSdk = BridgeUseSdk();
    Logger::Log("GameConfig:platformData() tmp_int:" + std::to_string(useSdk) +
                ",_platformData.useSdk:" + Bool(row.useSdk));
    if (useSdk == 1) row.useSdk = true;
    if (useSdk == 0) row.useSdk = false;

    Logger::Log("GameConfig:platformData() webUrl:" + row.webUrl);
    Logger::Log("GameConfig:platformData() versionUrl:" + row.versionUrl);
    sourcesUpdateURL(row.webUrl);
    versionFileURL(row.versionUrl);
}

std::string VersionMgr::FormatUrl(const std::string& format, const std::vector<std::string>& args) {
    const std::string text = Logger::Format(format, args);
    const auto colon = text.find(':');
    const std::size_t keep = colon == std::string::npos ? 1 : colon + 2;
    if (keep >= text.size()) return text;
    std::string result = text.substr(0, keep);
    for (std::size_t i = keep; i < text.size();) {
        if (text.compare(i, 2, "//") == 0) {
            result += '/';
            i += 2;
        } else {
            result += text[i++];
        }
    }
    return result;
}

bool VersionMgr::IsAcceptableUpdateUrl(const std::string& url) {
    auto startsWith = [&url](const char* prefix) {
        const std::string p(prefix);
        if (url.size() <= p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        }
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

std::string VersionMgr::remoteVersionURL() const {
    return FormatUrl(stringFormat4, {versionFileURL(), AssetConst::PLATFROM_DIR,
                                     AssetConst::UPDATE_VERSION, AssetConst::TEXT_EXTENSION});
}

std::string VersionMgr::remoteUPKURL() const {
    return FormatUrl(stringFormat4, {sourcesUpdateURL(), AssetConst::PLATFROM_DIR,
                                     AssetConst::UPDATE_UPK, std::to_string(_localVer)});
}

std::string VersionMgr::localUPKURL() const {
    return AssetConst::localCacheURI + AssetConst::UPDATE_UPK + std::to_string(_localVer);
}

std::string VersionMgr::remoteBigUPKURL() const {
    const std::string big = serverVD ? serverVD->needBigPatchVersion : std::string();
    return FormatUrl(stringFormat4,
                     {sourcesUpdateURL(), AssetConst::PLATFROM_DIR, AssetConst::UPDATE_UPK, big});
}

std::string VersionMgr::localBigUPKURL() const {
    const std::string big = serverVD ? serverVD->needBigPatchVersion : std::string();
    return FormatUrl(stringFormat3, {AssetConst::localCacheURI, AssetConst::UPDATE_UPK, big});
}

std::string VersionMgr::remoteBreakAppUpkURL() const {
    return FormatUrl(stringFormat3,
                     {sourcesUpdateURL(), AssetConst::PLATFROM_DIR, AssetConst::breakAppUpkName});
}

std::string VersionMgr::localBreakAppUpkURL() const {
    return FormatUrl(stringFormat2, {AssetConst::localCacheURI, AssetConst::breakAppUpkName});
}

std::string VersionMgr::remoteAppSplitURL() const {
    const int appVersion = installVD ? installVD->appVersion : 1;
    return FormatUrl(stringFormat5,
                     {sourcesUpdateURL(), AssetConst::PLATFROM_DIR,
                      AssetConst::GetAppSpliteUpkPath(appVersion), "_", std::to_string(curSplit)});
}

std::string VersionMgr::localAppSplitURL() const {
    const int appVersion = installVD ? installVD->appVersion : 1;
    return AssetConst::localCacheURI + AssetConst::GetAppSpliteUpkPath(appVersion) + "_" +
           std::to_string(curSplit);
}

std::string VersionMgr::appUpdateURL() const {
    if (serverVD && !serverVD->apkUrl.empty()) return serverVD->apkUrl;
    return FormatUrl(stringFormat3,
                     {versionFileURL(), AssetConst::PLATFROM_DIR, AssetConst::APP_URL_CONFIG});
}

std::string VersionMgr::localVersionPath() const {
    return AssetConst::localCacheURI + AssetConst::UPDATE_VERSION;
}

// ------------------------------------------------------------------------------------------
// Status query
// ------------------------------------------------------------------------------------------

std::string VersionMgr::GetRandomString(int length) {
    if (length <= 0) return {};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
    std::random_device seed;
    std::mt19937 generator(seed());
    // Positions 0 to 24: 'z' is never drawn.
    std::uniform_int_distribution<int> pick(0, 24);
    std::string text;
    text.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) text += letters[pick(generator)];
    return text;
}

std::string VersionMgr::GetVersionTime() {
    if (!installVD) return {};
    return installVD->GetVersionTime();
}

std::string VersionMgr::BuildDeliverForm() {
    const int subChannel = SubChannelId();
    const std::string showVersion = installVD ? installVD->updateShowVersion : std::string();
    const std::string buildTime = GetVersionTime();
    const std::pair<std::string, std::string> cores[] = {
        {"ssub_channelId", "i" + std::to_string(subChannel)},
        {"st", "s" + showVersion},
        {"sbt", "s" + buildTime},
    };
    std::string json = "{";
    bool first = true;
    for (const auto& [key, value] : cores) {
        const std::string wrappedKey = GetRandomString(4) + key + GetRandomString(5);
        const std::string wrappedValue = GetRandomString(4) + value + GetRandomString(5);
        if (!first) json += ',';
        first = false;
        json += "\"" + wrappedKey + "\":\"" + wrappedValue + "\"";
    }
    json += "}";
    return Util::Encode(json);
}

void VersionMgr::_CheckServerDeliver() {
    Logger::LogWarning("VersionMgr:_CheckServerDeliver() _isDeliverServer:" +
                       StatusName(_isDeliverServer) + ",AssetMgr.useUpdate:" + Bool(_useUpdate));
    switch (_isDeliverServer) {
        case EDeliverServerStatus::EDeliverServerStatus_Check:
            if (_useUpdate && !IsReadStreaming && CheckAppDecode())
                StartDecodeApp();
            else
                AfterCheckDeliverState();
            return;
        case EDeliverServerStatus::EDeliverServerStatus_Normal:
            if (_useUpdate)
                CheckIsLoadAppBreakUpk();
            else
                LoadPreload();
            return;
        case EDeliverServerStatus::EDeliverServerStatus_UnInit: {
            state(UpdateState::checkServerDeliver);
            kiln::engine::WebForm form;
            form.AddField("isbos", BuildDeliverForm());
            ReleaseRequest();
            _www = kiln::engine::WebRequest::Post(Host() + "server/curTimeT", std::move(form));
            _www->SetCertificateHandler(
                Net::AcceptAllCertificatesSignedWithASpecificPublicKey::Shared());
            _www->Send();
            timeOutTime = kiln::engine::Time::RealtimeSinceStartup();
            return;
        }
    }
    // A status this shell does not know: stop with a report rather than wait for ever.
    OnError(ErrorType::other,
            Host() + ":unknown deliver status " + std::to_string(GetDeliverState()));
}

void VersionMgr::_CheckServerDeliverState() {
    if (kiln::engine::Time::RealtimeSinceStartup() - timeOutTime > 10.0) {
        ReleaseRequest();
        OnError(ErrorType::net, Host() + ":load timeout");
        return;
    }
    if (!_www || !_www->IsDone()) return;
    if (!_www->IsSuccess()) {
        const std::string error = _www->GetError();
        ReleaseRequest();
        OnError(ErrorType::net, Host() + ":" + error);
        return;
    }
    const std::string text = _www->GetText();
    Util::Log("VersionMgr:_CheckServerDeliverState() serverVers:" + text);
    ReleaseRequest();

    try {
        const auto outer = nlohmann::ordered_json::parse(text);
        const std::string inner = Util::Decode(outer.at("isbos").get<std::string>());
        const auto object = nlohmann::ordered_json::parse(inner);
        if (!object.is_object()) throw std::invalid_argument("status reply is not an object");
        for (const auto& [key, member] : object.items()) {
            if (key.size() < 6) throw std::invalid_argument("status reply key too short: " + key);
            const std::string value = member.get<std::string>();
            if (key[5] == 's') {
                if (value.size() < 6 || !std::isdigit(static_cast<unsigned char>(value[5])))
                    throw std::invalid_argument("status reply status is not a digit: " + value);
                _isDeliverServer = static_cast<EDeliverServerStatus>(value[5] - '0');
                Logger::LogWarning("VersionMgr:_CheckServerDeliverState() _isDeliverServer:" +
                                   StatusName(_isDeliverServer));
            } else if (key.find("url") == 5) {
                if (value.size() < 10)
                    throw std::invalid_argument("status reply address too short: " + value);
                const std::string address = value.substr(5, value.size() - 10);
                if (!IsAcceptableUpdateUrl(address)) {
                    Logger::LogWarning(
                        "VersionMgr:_CheckServerDeliverState() refused serverHotUpdate:" + address);
                    continue;
                }
                serverHotUpdate = address;
                sourcesUpdateURL(address);
                versionFileURL(address);
                Logger::LogWarning("VersionMgr:_CheckServerDeliverState() serverHotUpdate:" +
                                   address);
            }
        }
    } catch (const std::exception& e) {
        // The request is gone; the time-out reports the failure.
        Logger::LogError(std::string("VersionMgr:_CheckServerDeliverState() ") + e.what());
        return;
    }
    state(UpdateState::wait);
    _CheckServerDeliver();
}

void VersionMgr::AfterCheckDeliverState() {
    const auto& s = GetServices();
    if (s.isReUpdate && s.isReUpdate()) {
        if (s.reUpdateCallBack) s.reUpdateCallBack();
        return;
    }
    LoadPreload();
}

// ------------------------------------------------------------------------------------------
// Version check
// ------------------------------------------------------------------------------------------

void VersionMgr::GetUpdateVersion() {
    state(UpdateState::check);
    const std::string url = remoteVersionURL();
    Logger::Log("VersionMgr:GetUpdateVersion() remoteVersionURL={0}", url);
    timeOutTime = kiln::engine::Time::RealtimeSinceStartup();
    ReleaseRequest();
    _www = kiln::engine::WebRequest::Get(url);
    _www->SetCertificateHandler(Net::AcceptAllCertificatesSignedWithASpecificPublicKey::Shared());
    _www->Send();
}

void VersionMgr::VersionHandler() {
    if (kiln::engine::Time::RealtimeSinceStartup() - timeOutTime > 5.0) {
        ++errorCount;
        ReleaseRequest();
        if (errorCount < 3) {
            Logger::LogWarning("VersionHandler timeout count:{0}. Try again.", errorCount);
            _CheckServerDeliver();
        } else {
            Logger::LogError("VersionHandler timeout count:{0}. Show error.", errorCount);
            errorCount = 0;
            OnError(ErrorType::net, remoteVersionURL() + " load timeout");
        }
        return;
    }
    if (!_www || !_www->IsDone()) return;
    if (!_www->IsSuccess()) {
        const std::string error = _www->GetError();
        ReleaseRequest();
        OnError(ErrorType::net, remoteVersionURL() + ":" + error);
        return;
    }
    const std::string text = _www->GetText();
    ReleaseRequest();
    Logger::Log("VersionHandler:serverVers={0}", text);

    VersionData record;
    if (!record.TrySetData(text)) {
        OnError(ErrorType::other, remoteVersionURL() + ",res=" + text);
        return;
    }
    serverVD = std::move(record);
    if (const auto& fn = GetServices().setRemoteVersionData) fn(text);
    _newShowVersion = serverVD->updateShowVersion;
    CalcUpdate();

    if (installVD && installVD->appVersion < serverVD->appVersion && onAppUpdate) {
        state(UpdateState::wait);
        if (auto cb = onAppUpdate) cb(true);
        return;
    }

    const auto at = text.find('@');
    if (at != std::string::npos) {
        const std::string rest = text.substr(at + 1);
        const auto second = rest.find('@');
        if (second == std::string::npos) {
            // The request is gone; the time-out counts this check as failed.
            Logger::LogError("VersionMgr.VersionHandler() address suffix without second '@': " +
                             text);
            return;
        }
        const std::string newUrl = rest.substr(0, second);
        std::string newRevUrl = rest.substr(second + 1);
        if (const auto third = newRevUrl.find('@'); third != std::string::npos)
            newRevUrl = newRevUrl.substr(0, third);
        Util::Log("VersionMgr.VersionHandler() newUrl:" + newUrl);
        Util::Log("VersionMgr.VersionHandler() newRevUrl:" + newRevUrl);
        if (IsAcceptableUpdateUrl(newUrl)) {
            versionFileURL(newUrl);
            sourcesUpdateURL(newUrl);
            Row().webUrl = newUrl;
            Row().versionUrl = newUrl;
        } else {
            Logger::LogWarning("VersionMgr.VersionHandler() refused newUrl:" + newUrl);
        }
    }
    CheckUpdate();
}

void VersionMgr::CalcUpdate() {
    if (!serverVD) return;
    const std::int64_t size = serverVD->GetUpdateVersionSize(_localVer);
    const std::string showVersion = installVD ? installVD->appShowVersion : std::string("1.0");
    const std::string key = showVersion + "." + std::to_string(_localVer - 1);
    Util::LogWarning(std::to_string(_localVer) + " =================== " + std::to_string(size) +
                     "  " + key + "  " + serverVD->needBigPatchVersion);
    if (size < 1) {
        _updateToLast = false;
        _updateSize = size;
    } else if (serverVD->needBigPatchVersion == key) {
        _updateToLast = true;
        _updateSize = serverVD->bigPatchSize;
    } else {
        _updateToLast = false;
        _updateSize = size;
    }
}

void VersionMgr::CheckUpdate() {
    if (_updateSize < 1) {
        if (onCheckedUpdate) {
            state(UpdateState::wait);
            if (auto cb = onCheckedUpdate) cb(false);
        } else {
            LoadPreload();
        }
        return;
    }
    Logger::LogWarning("VersionMgr:CheckUpdate() updateSize={0}", _updateSize);
    if (onCheckedUpdate) {
        state(UpdateState::wait);
        if (auto cb = onCheckedUpdate) cb(true);
    } else {
        UpdateNextVersion();
    }
}

// ------------------------------------------------------------------------------------------
// Local version and patch chain
// ------------------------------------------------------------------------------------------

void VersionMgr::InitLocalVer() {
    const auto file = FileTool::ReadAllText(localVersionPath());
    VersionData installed;
    const auto& s = GetServices();
    if (s.loadTextAsset) {
        if (auto text = s.loadTextAsset(AssetConst::UPDATE_VERSION)) installed.SetData(*text);
    }
    installVD = installed;
    if (file) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        while (true) {
            const auto semi = file->find(';', start);
            fields.push_back(file->substr(start, semi - start));
            if (semi == std::string::npos) break;
            start = semi + 1;
        }
        // A file that cannot be read counts as absent.
        try {
            if (fields.size() >= 2) {
                _localAppVer = fields[0].empty() ? -1 : std::stoi(fields[0]);
                _localVer = std::stoi(fields[1]);
                _updateVersion.clear();
                if (fields.size() >= 3 && !fields[2].empty()) {
                    std::size_t p = 0;
                    while (true) {
                        const auto comma = fields[2].find(',', p);
                        _updateVersion.push_back(fields[2].substr(p, comma - p));
                        if (comma == std::string::npos) break;
                        p = comma + 1;
                    }
                }
            }
        } catch (const std::exception&) {
            _localAppVer = -1;
            _localVer = -1;
            _updateVersion.clear();
        }
    }
    Logger::LogWarning("InitLocalVer:installVers={0},_localVer={1}:{2}", installVD->GetData(),
                       _localAppVer, _localVer);
    if (_localVer == -1) {
        _localAppVer = installVD->appVersion;
        _localVer = installVD->updateVersion;
        if (!Prefs()->HasKey(LOCAL_SHOW_VERSION_KEY))
            Prefs()->SetString(LOCAL_SHOW_VERSION_KEY, installVD->updateShowVersion);
    }
    // The cache reset after a newer package is installed comes with the cache deletion.
    _currentShowVersion = GetShowVersion();
}

void VersionMgr::UpdateNextVersion() {
    if (!serverVD) return;
    nextVersion = _updateToLast ? serverVD->GetLastVersion() : serverVD->GetNextVersion(_localVer);
    Logger::LogWarning("VersionMgr:UpdateNextVersion() nextVersion={0},serverVD.appShowVersion={1}",
                       nextVersion, serverVD->appShowVersion);
    if (nextVersion <= 0) {
        _currentShowVersion = _newShowVersion;
        SaveShowVersion();
        LoadPreload();
        Logger::LogWarning("VersionMgr:UpdateNextVersion() 热更资源下载完成 nextVersion:" +
                           std::to_string(nextVersion));
        SubmitExtraData("{}", 7);
        PostToLua("msgtolua::MSG_update::end::" + _newShowVersion);
        return;
    }
    LoadUpdate();
    _currentShowVersion = serverVD->appShowVersion + "." + std::to_string(_localVer);
}

void VersionMgr::LoadUpdate() {
    Logger::LogWarning("LoadUpdate() 开始更新资源 _localVer:" + std::to_string(_localVer));
    SubmitExtraData("{}", 6);
    PostToLua("msgtolua::MSG_update::end::" + std::to_string(_localVer));
    state(UpdateState::load);
    // The patch downloader is made and started here once it exists; Step then drives it.
}

void VersionMgr::CodeHandler() {
    // Polls the patch unpacking on the worker once that exists: progress, end and failure.
    if (_fileSize.load() >= 1) NotifyProcess(_processSize.load(), _fileSize.load());
    if (auto error = PendingError()) {
        Logger::Log("CodeHandler() _error != null");
        AppSplitError(std::nullopt);
        OnError(ErrorType::io, *error);
    }
}

std::string VersionMgr::GetShowVersion() {
    if (!Prefs()->HasKey(LOCAL_SHOW_VERSION_KEY)) return _newShowVersion;
    return Prefs()->GetString(LOCAL_SHOW_VERSION_KEY, "");
}

void VersionMgr::SaveShowVersion() {
    Prefs()->SetString(LOCAL_SHOW_VERSION_KEY, _newShowVersion);
}

void VersionMgr::SetProgressPercent(std::int32_t processSize, std::int32_t fileSize) {
    _fileSize.store(fileSize);
    _processSize.store(processSize);
    _processChange.store(true);
}

void VersionMgr::AppSplitError(const std::optional<std::string>& text) {
    if (text && !text->empty()) Util::LogWarning(*text);
    std::lock_guard<std::mutex> lock(_errorMutex);
    _error = text;
}

std::optional<std::string> VersionMgr::PendingError() const {
    std::lock_guard<std::mutex> lock(_errorMutex);
    return _error;
}

// ------------------------------------------------------------------------------------------
// Break pack and split packs
// ------------------------------------------------------------------------------------------

std::map<std::string, std::string> VersionMgr::GetLoadedRecord() {
    std::map<std::string, std::string> record;
    const std::string text = FileTool::GetFileContent(
        AssetConst::localCacheURI + AssetConst::loadConstRecord + AssetConst::TEXT_EXTENSION, "");
    if (text.empty()) return record;
    try {
        const auto json = nlohmann::json::parse(text);
        for (const auto& [key, value] : json.items()) record[key] = value.get<std::string>();
    } catch (const std::exception& e) {
        // A damaged record counts as absent.
        Logger::LogError(std::string("VersionMgr:GetLoadedRecord() ") + e.what());
        record.clear();
    }
    return record;
}

void VersionMgr::SetLoadedRecord(const std::string& key, const std::string& value) {
    auto record = GetLoadedRecord();
    record[key] = value;
    const std::string path =
        AssetConst::localCacheURI + AssetConst::loadConstRecord + AssetConst::TEXT_EXTENSION;
    FileTool::CreateDirectory(path);
    FileTool::WriteAllText(path, nlohmann::json(record).dump());
}

void VersionMgr::CheckIsLoadAppBreakUpk() {
    const bool lacksKey = GetLoadedRecord().count(AssetConst::isLoadedAppBreakKey) == 0;
    const bool due = lacksKey && IsLoadAppBreakUpk();
    Logger::LogWarning("{0} ===== {1} : {2}", "CheckIsLoadAppBreakUpk isToLoad (false is loaded)",
                       AssetConst::isLoadedAppBreakKey, lacksKey);
    if (!due) {
        _loadedBreakAppUpk = true;
        _encodedBreakAppUpk = true;
        GetUpdateVersion();
        return;
    }
    Logger::LogWarning("CheckIsLoadAppBreakUpk : StartLoad");
    state(UpdateState::loadAppBreakUpk);
    // The break-pack download starts here once the downloader exists.
}

void VersionMgr::LoadedBreakAppFileUpk() {
    // Steps the break-pack download and unpacking once they exist.
}

void VersionMgr::InitAppSplitLoaded() {
    // Reads the split-pack flags and the scene map once the split packs are supported.
}

void VersionMgr::AppSplitLoading() {
    if (_fileSize.load() > 0 && _processChange.exchange(false))
        NotifyProcess(_processSize.load(), _fileSize.load());
    if (auto error = PendingError()) {
        state(UpdateState::error);
        Logger::LogWarning("VersionMgr:AppSplitLoading() _error.Length:" +
                           std::to_string(error->size()) + ",_error:" + *error);
        if (auto cb = onError) cb(ErrorType::net, *error);
        AppSplitError(std::nullopt);
    }
}

void VersionMgr::AppSplitComplete() {
    // Polls the split unpacking once it exists.
}

void VersionMgr::StartLoadSplit(std::int32_t i) {
    // Downloads split pack i once the split downloader exists.
    curSplit = i;
}

// ------------------------------------------------------------------------------------------
// First run, file lists and preload
// ------------------------------------------------------------------------------------------

bool VersionMgr::CheckAppDecode() {
    if (IsReadStreaming) return false;
    const std::string installed = installVD ? installVD->appShowVersion : std::string();
    if (!Prefs()->HasKey(LOCAL_APP_DECODE_FLG)) return true;
    return Prefs()->GetString(LOCAL_APP_DECODE_FLG, "") != installed;
}

void VersionMgr::StartDecodeApp() {
    decodeapptime = kiln::engine::Time::RealtimeSinceStartup();
    state(UpdateState::deCodeApp);
    // The first-run unpacker starts here once it exists.
}

void VersionMgr::InitAppFiles() {
    // Reads the installed-file list once the first-run unpacking is supported.
}

void VersionMgr::InitAppFilesEx() {
    // Reads the second installed-file list once the first-run unpacking is supported.
}

void VersionMgr::InitAppFilesSplitList() {
    // Reads the split file list once the split packs are supported.
}

void VersionMgr::LoadPreload() {
    std::string text = FileTool::ReadAllText(AssetConst::localCacheURI + AssetConst::PRELOAD_FILES +
                                             AssetConst::TEXT_EXTENSION)
                           .value_or(std::string());
    if (text.empty()) {
        if (const auto& fn = GetServices().loadTextAsset)
            text = fn(AssetConst::PRELOAD_FILES).value_or(std::string());
    }
    _comFiles = AssetConst::GetComFileList(text);
    _preloadCount = static_cast<std::int32_t>(_comFiles->size());
    if (_preloadCount == 0) {
        Done();
        return;
    }
    _preloadInde = 0;
    state(UpdateState::preload);
}

void VersionMgr::Preload() {
    const auto& s = GetServices();
    if (!_useUpdate) {
        if (s.warmupShader) s.warmupShader();
        Done();
        return;
    }
    if (!_comFiles || _preloadInde >= _preloadCount) {
        Done();
        return;
    }
    if (_preloadInde == 0) {
        if (s.warmupShader) s.warmupShader();
        PostToLua("msgtolua::MSG_preload::start");
    }
    NotifyProcess(_preloadInde, _preloadCount);
    const std::string entry = (*_comFiles)[static_cast<std::size_t>(_preloadInde)];
    if (s.preloadAsset) s.preloadAsset(entry);
    ++_preloadInde;
    if (_preloadInde < _preloadCount) return;

    SubmitExtraData(PRELOAD_DONE_DATA, 20);
    PostToLua("msgtolua::MSG_preload::end");
    _comFiles.reset();
    Done();
    if (UsePCAssets()) {
        AfterDone();
        state(UpdateState::preDownload);
        // The predownloader clears the flag when its list is done; until it exists there is
        // nothing to download.
        _preDownLoad.store(false);
    }
}

}  // namespace Core
