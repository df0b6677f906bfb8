#include "update/VersionMgr.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <random>
#include <span>
#include <stdexcept>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/UpdateQueries.h"
#include "core/FileTool.h"
#include "core/GameConfig.h"
#include "core/Logger.h"
#include "core/Threader.h"
#include "core/Util.h"
#include "engine/AssetBundle.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/MainThreadDispatcher.h"
#include "engine/Time.h"
#include "engine/web/WebForm.h"
#include "engine/web/WebRequest.h"
#include "platform/SDKHelper.h"
#include "platform/SDKParent.h"
#include "update/LZ4Helper.h"
#include "update/LZMAHelper.h"
#include "update/PackFolder.h"
#include "update/StandardCertificateHandler.h"
#include "update/VersionMgrQueries.h"
#include "update/WebLoaderEX.h"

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

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

// A whole decimal number, nothing before or after it.
std::optional<std::int32_t> ParseInt(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// The local version file: "appVersion;resourceVersion;sub/path,sub/path". An empty field 0 reads
// as -1. A file that does not have that form (a damaged or foreign file) counts as absent.
struct LocalVersion {
    std::int32_t appVersion = -1;
    std::int32_t resVersion = -1;
    std::vector<std::string> paths;
};

std::optional<LocalVersion> ParseLocalVersion(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto fields = Split(*text, ';');
    if (fields.size() < 3) {
        Logger::LogWarning("VersionMgr: local version file without three fields: " + *text);
        return std::nullopt;
    }
    LocalVersion parsed;
    if (!fields[0].empty()) {
        const auto app = ParseInt(fields[0]);
        if (!app) {
            Logger::LogWarning("VersionMgr: local version file with a bad field 0: " + *text);
            return std::nullopt;
        }
        parsed.appVersion = *app;
    }
    const auto res = ParseInt(fields[1]);
    if (!res) {
        Logger::LogWarning("VersionMgr: local version file with a bad field 1: " + *text);
        return std::nullopt;
    }
    parsed.resVersion = *res;
    if (!fields[2].empty()) {
        for (auto& path : Split(fields[2], ','))
            if (!path.empty()) parsed.paths.push_back(std::move(path));
    }
    return parsed;
}

// The recorded form of a pack entry path: up to its first '.', without the leading separator
// that packs made from a folder path without a trailing separator carry.
std::string RecordedSubPath(const std::string& entry) {
    std::string path = entry.substr(0, entry.find('.'));
    const auto first = path.find_first_not_of("/\\");
    return first == std::string::npos ? std::string() : path.substr(first);
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces `path` with `text`: writes "<path>.tmp", flushes it to the disk and renames it over
// the target, then flushes the folder. A write cut off at any point leaves either the old file
// or the new one, never a part of either.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
    FileTool::CreateDirectory(path);
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = "cannot open " + tmp + ": " + std::strerror(errno);
        return false;
    }
    const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!ok) {
        *error = "cannot write " + tmp + ": " + std::strerror(savedErrno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        *error = "cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace

class VersionMgr::JobTicket {
public:
    explicit JobTicket(VersionMgr& owner) : _owner(owner) {
        std::lock_guard<std::mutex> lock(_owner._jobMutex);
        ++_owner._jobsRunning;
    }
    ~JobTicket() { Finish(); }
    JobTicket(const JobTicket&) = delete;
    JobTicket& operator=(const JobTicket&) = delete;

    void Finish() {
        if (_finished.exchange(true)) return;
        std::lock_guard<std::mutex> lock(_owner._jobMutex);
        --_owner._jobsRunning;
        _owner._jobCv.notify_all();
    }

private:
    VersionMgr& _owner;
    std::atomic<bool> _finished{false};
};

std::int32_t VersionMgr::SPLIT_NUM = AssetConst::SPLIT_NUM;
bool VersionMgr::IsReadStreaming = true;
std::string VersionMgr::serverHotUpdate;

VersionMgr::VersionMgr() = default;
VersionMgr::~VersionMgr() {
    ClearLoader();
    WaitForJobs();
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
    if (this == instance()) InstallUpdateQueries();
    // The first-run unpacker is made here once it exists; until then IsReadStreaming keeps the
    // first-run unpacking off.
}

void VersionMgr::Reset() {
    WaitForJobs();
    Clear();
    _isDeliverServer = EDeliverServerStatus::EDeliverServerStatus_UnInit;
    _useUpdate = false;
    {
        std::lock_guard<std::mutex> lock(_errorMutex);
        _error.reset();
    }
    curSplit = 1;
    errorCount = 0;
    streamingFileSizes.reset();
    streamingFileSizesEx.reset();
    streamingFiles.reset();
    streamingFilesEx.reset();
    appSplitFilesList.reset();
    clearCacheFlg = false;
    _localAppVer = -1;
    _localVer = -1;
    _comFiles.reset();
    _preloadCount = 0;
    _preloadInde = 0;
    installVD.reset();
    serverVD.reset();
    _currentShowVersion.clear();
    _newShowVersion.clear();
    _updateSize = 0;
    _updateToLast = false;
    nextVersion = -1;
    appSplitLoaded = false;
    gbc.reset();
    _preDownLoad.store(false);
    _appDecodeDone.store(false);
    _loadedBreakAppUpk = false;
    _encodedBreakAppUpk = false;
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
            // A local reference keeps the loader alive while its callbacks drop it.
            if (auto loader = _loader) loader->Step();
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
    {
        std::lock_guard<std::mutex> lock(_updateLock);
        _newVersion.clear();
    }
    ReleaseRequest();
    // The split downloader is cleared and dropped here, before the patch downloader, once it
    // exists.
    ClearLoader();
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
            const bool isStatus = key[5] == 's';
            if (!isStatus && key.find("url") != 5) continue;  // neither status nor address
            // A status or an address whose value is not a text ends the parse.
            const std::string value = member.get<std::string>();
            if (isStatus) {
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
// Local version file and patch chain
// ------------------------------------------------------------------------------------------

void VersionMgr::InitLocalVer() {
    _localAppVer = -1;
    _localVer = -1;
    const auto parsed = ParseLocalVersion(FileTool::ReadAllText(localVersionPath()));
    VersionData installed;
    const auto& s = GetServices();
    if (s.loadTextAsset) {
        if (auto text = s.loadTextAsset(AssetConst::UPDATE_VERSION)) {
            std::string error;
            if (!installed.TrySetData(*text, &error)) {
                // A broken packaged record is reported and counts as no record.
                Logger::LogError("VersionMgr:InitLocalVer() bad packaged version record: " + error);
                installed = VersionData();
            }
        }
    }
    installVD = installed;
    if (parsed) {
        _localAppVer = parsed->appVersion;
        _localVer = parsed->resVersion;
        _updateVersion = parsed->paths;
    }
    Logger::LogWarning("InitLocalVer:installVers={0},_localVer={1}:{2}", installVD->GetData(),
                       _localAppVer, _localVer);
    if (_localVer == -1) {
        _localAppVer = installVD->appVersion;
        _localVer = installVD->updateVersion;
        if (!Prefs()->HasKey(LOCAL_SHOW_VERSION_KEY))
            Prefs()->SetString(LOCAL_SHOW_VERSION_KEY, installVD->updateShowVersion);
    }
    Logger::LogWarning("VersionMgr:InitLocalVer()=============[检查安装包版本]=============");
    Logger::LogWarning(std::to_string(installVD->appVersion) + " : " +
                       std::to_string(installVD->updateVersion));
    Logger::LogWarning(std::to_string(_localAppVer) + " : " + std::to_string(_localVer));
    if (parsed && (installVD->appVersion > _localAppVer || installVD->updateVersion > _localVer)) {
        // A newer package was installed over the cache: its content wins.
        const bool deleted = DeleteCache();
        _localAppVer = installVD->appVersion;
        _localVer = installVD->updateVersion;
        if (!Prefs()->HasKey(LOCAL_SHOW_VERSION_KEY))
            Prefs()->SetString(LOCAL_SHOW_VERSION_KEY, installVD->updateShowVersion);
        _updateVersion.clear();
        Logger::LogWarning("VersionMgr:InitLocalVer() Apk Override Installed ===> Delete cache: " +
                           Bool(deleted));
    }
    _currentShowVersion = GetShowVersion();
}

bool VersionMgr::SetLocalUpdateVer(std::int32_t value) {
    _localVer = value;
    std::string text = std::to_string(_localAppVer) + ";" + std::to_string(_localVer) + ";";
    for (std::size_t i = 0; i < _updateVersion.size(); ++i) {
        if (i > 0) text += ',';
        text += _updateVersion[i];
    }
    std::string error;
    if (!WriteFileAtomically(localVersionPath(), text, &error)) {
        Logger::LogError("VersionMgr:localUpdateVer write failed: " + error);
        return false;
    }
    return true;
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

std::string VersionMgr::PatchPackPath() const {
    return _updateToLast ? localBigUPKURL() : localUPKURL();
}

std::int64_t VersionMgr::ExpectedPatchSize() const {
    if (!serverVD) return 0;
    if (_updateToLast) return serverVD->bigPatchSize;
    // Entry (v, s): version v is reached by a patch of s bytes from the entry before it.
    const auto& versions = serverVD->_upVersions;
    for (std::size_t i = 0; i < versions.size() && i < serverVD->_upVersionsSize.size(); ++i) {
        if (versions[i] == nextVersion) return serverVD->_upVersionsSize[i];
    }
    return 0;
}

void VersionMgr::ClearLoader() {
    // Taken out first: the loader's Clear may run inside its own Step (a callback), and the
    // caller of Step keeps the object alive until Step returns.
    if (auto loader = std::move(_loader)) {
        _loader.reset();
        loader->Clear();
    }
}

void VersionMgr::LoadUpdate() {
    Logger::LogWarning("LoadUpdate() 开始更新资源 _localVer:" + std::to_string(_localVer));
    SubmitExtraData("{}", 6);
    PostToLua("msgtolua::MSG_update::end::" + std::to_string(_localVer));
    state(UpdateState::load);

    ClearLoader();
    _loader = std::make_shared<WebLoaderEX>();
    _loader->OnUpdateError = [this](const std::string& text) { OnError(text); };
    _loader->OnUpdateProcess = [this](std::int32_t current, std::int32_t total) {
        OnProgress(current, total);
    };
    const std::int32_t buffer = UsePCAssets() ? 2048 : (loadBuffSize > 0 ? loadBuffSize : 4096);
    const std::string url = _updateToLast ? remoteBigUPKURL() : remoteUPKURL();
    const std::string savePath = PatchPackPath();
    _loader->LoadAssets(
        url, savePath, [this](bool ok) { OnLoaded(ok); }, buffer, 30, 10, false, 1);
}

void VersionMgr::OnProgress(std::int32_t current, std::int32_t total) {
    NotifyProcess(current, total);
}

void VersionMgr::OnLoaded(bool ok) {
    // A failure arrives through the downloader's error callback.
    if (!ok) return;
    ClearLoader();
    AppSplitError(std::nullopt);

    // The version record gives each patch's size: a pack of another length is not the one the
    // record describes (a changed or damaged file on the server), so it is not unpacked, and it
    // is removed so that the next attempt downloads it again.
    const std::string pack = PatchPackPath();
    const std::int64_t expected = ExpectedPatchSize();
    const std::int64_t actual = FileTool::GetFileSize(pack);
    if (expected > 0 && actual != expected) {
        FileTool::DeleteFile(pack);
        OnError(ErrorType::net, "netError:" + pack + " has " + std::to_string(actual) +
                                    " bytes, the version record gives " + std::to_string(expected));
        return;
    }

    _codeDone.store(false);
    _fileSize.store(1);
    _processSize.store(0);
    state(UpdateState::code);

    UnpackJob job{pack, AssetConst::localCacheURI, Row().upkCompressMode, _localVer,
                  remoteUPKURL()};
    auto ticket = std::make_shared<JobTicket>(*this);
    Threader::RunFunc(Threader::MakeJob([this, job, ticket] {
        RunUnpack(job);
        ticket->Finish();
    }));
}

void VersionMgr::RelaseeUpk() {
    RunUnpack(UnpackJob{PatchPackPath(), AssetConst::localCacheURI, Row().upkCompressMode,
                        _localVer, remoteUPKURL()});
}

void VersionMgr::RunUnpack(const UnpackJob& job) {
    Logger::LogWarning("VersionMgr:RelaseeUpk() localUPKURL={0}", job.outputPath);
    std::vector<std::string> entries;
    // The last report (total, total) is held back until the reader has returned, so the main
    // thread sees the end only once the pack is closed and every path is recorded.
    std::int32_t lastTotal = 1;
    auto progress = [this, &lastTotal](std::int32_t done, std::int32_t total) {
        lastTotal = total;
        if (done < total) SetProgressPercent(done, total);
    };
    try {
        if (job.mode == AssetConst::compress_mode_lz4) {
            PackFolder::Unpack(
                job.packPath, job.outputPath, progress,
                [](std::span<const std::uint8_t> bs, std::int32_t size,
                   std::span<std::uint8_t> buffer) { LZ4Helper::DeCompress(bs, size, buffer); },
                &entries, true, false);
        } else if (job.mode == AssetConst::compress_mode_LZMA) {
            PackFolder::Unpack2(
                job.packPath, job.outputPath, progress,
                [](std::span<const std::uint8_t> bs, const std::string& outpath) {
                    LZMAHelper::DeCompress(bs, outpath);
                },
                &entries, true);
        } else {
            PackFolder::UnpackRAR(job.packPath, job.outputPath, progress, &entries, true, true);
        }
        AppendNewVersion(entries);
        PostToLua("msgtolua::MSG_update_unpack::SUCC::" + std::to_string(job.localVer) +
                  "::" + job.remoteUrl);
        const std::int32_t total = std::max<std::int32_t>(lastTotal, 1);
        SetProgressPercent(total, total);
    } catch (const std::exception& e) {
        if (Threader::IsStopRequested()) {
            // Stopped by a restart or the quit: the cache is as it was and nothing is reported.
            Logger::LogWarning("VersionMgr:RelaseeUpk() stopped: " + std::string(e.what()));
            return;
        }
        std::string message = e.what();
        if (message.empty()) message = "unpacking " + job.packPath + " failed";
        Logger::LogWarning("VersionMgr:RelaseeUpk():e.StackTrace={0}", job.packPath);
        Logger::LogWarning("VersionMgr:RelaseeUpk():e.Message={0}", message);
        AppSplitError(message);
        PostToLua("msgtolua::MSG_update_unpack::FAIL::" + std::to_string(job.localVer) +
                  "::" + job.remoteUrl);
    }
}

void VersionMgr::CodeHandler() {
    if (_codeDone.load()) {
        _codeDone.store(false);
        AddNewVersion();
        FileTool::DeleteFile(PatchPackPath());
        _updateToLast = false;
        SetLocalUpdateVer(nextVersion);
        if (const auto& fn = GetServices().clearNotExistFiles)
            fn();
        else
            AssetMgr::instance()->ClearNotExistFiles();
        Logger::LogWarning("VersionMgr:CodeHandler():localUpdateVer={0}", _localVer);
        UpdateNextVersion();
        return;
    }
    // The job stores the total before the position, so reading the position first never pairs
    // a new position with the placeholder total of 1 (which could look like the end).
    const std::int32_t processSize = _processSize.load();
    const std::int32_t fileSize = _fileSize.load();
    if (fileSize >= 1) NotifyProcess(processSize, fileSize);
    if (fileSize == processSize) _codeDone.store(true);
    if (auto error = PendingError()) {
        Logger::Log("CodeHandler() _error != null");
        AppSplitError(std::nullopt);
        OnError(ErrorType::io, *error);
    }
}

void VersionMgr::AppendNewVersion(const std::vector<std::string>& entries) {
    std::lock_guard<std::mutex> lock(_updateLock);
    _newVersion.insert(_newVersion.end(), entries.begin(), entries.end());
}

std::vector<std::string> VersionMgr::NewVersionSnapshot() const {
    std::lock_guard<std::mutex> lock(_updateLock);
    return _newVersion;
}

void VersionMgr::AddNewVersion() {
    std::lock_guard<std::mutex> lock(_updateLock);
    for (auto it = _newVersion.rbegin(); it != _newVersion.rend(); ++it) {
        const std::string subPath = RecordedSubPath(*it);
        if (subPath.empty()) continue;
        if (std::find(_updateVersion.begin(), _updateVersion.end(), subPath) ==
            _updateVersion.end())
            _updateVersion.push_back(subPath);
    }
    _newVersion.clear();
}

bool VersionMgr::HasUpdate(const std::string& subPath) {
    if (_updateVersion.empty()) {
        const auto parsed = ParseLocalVersion(FileTool::ReadAllText(localVersionPath()));
        if (!parsed) return false;
        _updateVersion = parsed->paths;
    }
    std::string backslashed = subPath;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    for (const auto& path : _updateVersion) {
        if (path == subPath || path == backslashed) return true;
    }
    return false;
}

std::optional<std::string> VersionMgr::GetUpdateAssetsPath(const std::string& subPath) {
    if (HasUpdate(subPath)) return AssetConst::www_localCacheURI;
    return std::nullopt;
}

kiln::engine::AssetBundle* VersionMgr::GetUpdateAssets(const std::string& subPath, AssetType) {
    return HasUpdate(subPath) ? CreateFromCache(subPath) : nullptr;
}

kiln::engine::AssetBundle* VersionMgr::CreateFromCache(const std::string& subPath) {
    const std::string file = AssetConst::localCacheURI + subPath + AssetConst::BUNDLE_EXTENSION;
    if (FileTool::IsExistFile(file)) return kiln::engine::AssetBundle::LoadFromFile(file);
    Logger::LogError("createFromCache not found:{0}", file);
    return nullptr;
}

void VersionMgr::GetAssetAsycn(const std::string& subPath, const std::string& dir, AssetType,
                               const BundleCallback&, const ProcessCallback&) {
    // Forms the address only; no load is started and the callback is not called.
    const std::string url = dir + subPath + AssetConst::BUNDLE_EXTENSION;
    (void)url;
}

void VersionMgr::GetStreamAssetAsycn(const std::string& subPath, AssetType type,
                                     const BundleCallback& callback,
                                     const ProcessCallback& progress) {
    GetAssetAsycn(subPath, AssetConst::www_localStreamURI, type, callback, progress);
}

bool VersionMgr::GetUpdateAssetsAsycn(const std::string& subPath, AssetType type,
                                      const BundleCallback& callback,
                                      const ProcessCallback& progress) {
    GetAssetAsycn(subPath, AssetConst::www_localCacheURI, type, callback, progress);
    return HasUpdate(subPath);
}

void VersionMgr::InstallUpdateQueries() {
    UpdateQueries::GetUpdateAssets = [](const std::string& path) {
        return instance()->GetUpdateAssets(path, AssetType::def);
    };
    UpdateQueries::GetUpdateAssetsPath = [](const std::string& path) {
        return instance()->GetUpdateAssetsPath(path).value_or(std::string());
    };
}

bool VersionMgr::DeleteCache() {
    auto prefs = Prefs();
    prefs->DeleteKey(LOCAL_SHOW_VERSION_KEY);
    prefs->DeleteKey(LOCAL_APP_DECODE_FLG);
    prefs->DeleteKey(LOCAL_APP_SPLIT_FLG);
    for (std::int32_t n = 1; n <= SPLIT_NUM; ++n)
        prefs->DeleteKey(std::string(LOCAL_APP_SPLIT_FLG) + "_" + std::to_string(n));
    prefs->DeleteKey(LOCAL_APP_SPLIT_SCENE_FLG);
    return FileTool::DeleteDirectory(AssetConst::localCacheURI, true);
}

void VersionMgr::WaitForJobs() {
    std::unique_lock<std::mutex> lock(_jobMutex);
    _jobCv.wait(lock, [this] { return _jobsRunning == 0; });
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

void VersionMgr::startAppSplitDecode() {
    Logger::LogWarning("VersionMgr:startAppSplitDecode() curSplit:" + std::to_string(curSplit) +
                       ",_fileSize=" + std::to_string(_fileSize.load()));
    PostToLua("msgtolua::MSG_split::end::" + std::to_string(curSplit) + "::" + remoteAppSplitURL());
    _fileSize.store(1);
    _processSize.store(0);
    state(UpdateState::deCodeAppSplit);
    _processChange.store(true);
    // The split pack's unpacking is queued on the shared worker once the split unpacker exists.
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

bool VersionMgr::InAppSource(const std::string& rawPath) {
    std::string path = rawPath;
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!AssetConst::appSplit) return true;
    if (AssetConst::IsAppSources(path)) return true;
    const std::string ext = AssetConst::BUNDLE_EXTENSION;
    const std::string cached = AssetConst::localCacheURI + path + ext;
    if (FileTool::IsExistFile(cached)) {
        kiln::engine::Log::Info("VersionMgr:InAppSource()  localCacheURI fileName1:" + cached);
        return true;
    }
    std::string installedName = path;
    if (GameConfig* config = GameConfig::instance(); config && config->isChangeBundlePathAndName)
        std::replace(installedName.begin(), installedName.end(), '/', '-');
    const std::string installed = AssetConst::localStreamURI + installedName + ext;
    Logger::Log("VersionMgr:InAppSource() fileName1:" + installed);
    if (FileTool::IsExistFile(installed)) {
        Logger::Log("VersionMgr:InAppSource()  localStreamURI fileName1:" + installed);
        return true;
    }
    return false;
}

}  // namespace Core
