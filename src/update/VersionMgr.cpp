/*
 * Runs the content update as a state machine. Init prepares local versions, file lists, build
 * configuration and decoder; StartUpdate stores the callbacks and enters the first stage; each
 * call of Step then runs the one handler that belongs to the current state. A run ends through
 * Done and AfterDone, or through OnError, which normally clears everything. Progress and errors
 * are kept in atomics and mutex-guarded fields so that other threads can report them. Reset drops
 * what Init prepared, so Init has to run again after it.
 */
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
#include "luabridge/OtherUtil.h"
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

#include "update/DecodeApp.h"
#include "update/VersionMgrShared.h"
#include "update/preDownloadAssets.h"

namespace Core {

using namespace VersionMgrDetail;

namespace {

// The placeholder base address before Init settles the real ones; never requested when Init
// runs first.
constexpr const char* kPlaceholderUrl = "http://127.0.0.1/";

std::string s_sourcesUpdateURL = kPlaceholderUrl;
std::string s_versionFileURL = kPlaceholderUrl;

// Built on first use, so SetServices also works while other static objects are still being
// initialised.
VersionMgr::Services& ServicesRef() {
    static VersionMgr::Services services;
    return services;
}

}  // namespace

std::int32_t VersionMgr::SPLIT_NUM = AssetConst::SPLIT_NUM;
bool VersionMgr::IsReadStreaming = true;
std::string VersionMgr::serverHotUpdate;

VersionMgr::VersionMgr()
    : predl(std::make_unique<Assets::Scripts::Core::Utilities::preDownloadAssets>()) {}
VersionMgr::~VersionMgr() {
    // Downloads and loaders are shut down first, then the wait lets counted jobs finish, because
    // their count, mutex and condition variable are members of this object.
    if (predl) predl->Stop();
    ClearSplitLoader(true);
    ClearLoader();
    WaitForJobs();
    ReleaseRequest();
}

VersionMgr* VersionMgr::instance() {
    static VersionMgr the;
    return &the;
}

void VersionMgr::SetServices(Services services) {
    // Replaces the whole set: a hook left empty in the new one loses its former value, and its
    // users take their fallback.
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

// Tries the service hook, then the game configuration, then this object's own row; a hook that
// returns null falls through. The result is a reference, so a write through it changes the source
// row, as InitGameBuildConfig does.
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
    // An installed hook is final here: even an empty host is returned, unlike in Row, where a null
    // answer falls through.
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
    // A value outside the enumeration is printed as its number.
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
    // The text is captured by copy because the call may run after PostToLua has returned. The hook
    // is looked up when the message is delivered, not when it is posted; with neither hook nor SDK
    // helper the message is dropped.
    auto post = [text] {
        if (const auto& fn = GetServices().onMessage)
            fn(text);
        else if (SDKHelper* sdk = SDKHelper::instance())
            sdk->OnMessage(text);
    };
    // On the main thread delivery is finished before the return; from any other thread it is
    // queued for the main thread.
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
    // The local copy keeps the function alive if the callback itself clears or replaces onProcess.
    if (auto cb = onProcess) cb(current, total);
}

// ------------------------------------------------------------------------------------------
// The machine
// ------------------------------------------------------------------------------------------

void VersionMgr::state(UpdateState s) {
    const UpdateState before = _state;
    // Stored before the callback runs, so the callback sees the new state and may set another one
    // without it being overwritten here. Setting the current state again notifies nobody.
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
    // The file lists are read once and kept over repeated Init calls until Reset drops them.
    if (!streamingFiles) {
        InitAppFiles();
        InitAppFilesEx();
        Logger::Log("VersionMgr:InAppSource() appSplitFilesList");
        InitAppFilesSplitList();
    }
    // A failed load leaves gbc empty, so the next Init tries again.
    if (!gbc) InitGameBuildConfig();
    if (this == instance()) InstallUpdateQueries();
    // Must follow the build configuration, which decides the kind of decoder; without a
    // configuration it counts as not obb.
    if (!_decodeApp) _decodeApp = DecodeApp::CreateDecodeApp(gbc && gbc->is_obb);
}

void VersionMgr::Reset() {
    // Comes first so that no counted job is still running while the fields below are cleared.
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
    _decodeApp.reset();
    if (predl) predl->Stop();
    predl = std::make_unique<Assets::Scripts::Core::Utilities::preDownloadAssets>();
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
    // Only an aab build touches the row's compress mode and the CDN switch; for other builds both
    // keep their values. The switch is on when the line number, 1 by default, equals
    // key_line_num_cdn.
    if (gbc->is_aab) {
        Row().appSpliteCompressMode = AssetConst::compress_mode_aab;
        const int lineNum = Util::GetInt(AssetConst::key_line_num, 1);
        AssetConst::is_use_cdn_in_aab = lineNum == AssetConst::key_line_num_cdn;
        Logger::Log("VersionMgr:InitGameBuildConfig() line_num:" + std::to_string(lineNum) +
                    ",is_use_cdn_in_aab:" + Bool(AssetConst::is_use_cdn_in_aab));
    }
}

std::string VersionMgr::GetSDKValueByKey(const std::string& key, const std::string& defaultValue) {
    return Assets::Scripts::Basic::OtherUtil::GetSDKValueByKey(key, defaultValue);
}

void VersionMgr::StartUpdate(CompleteCallback complete, ProcessCallback process,
                             StateCallback stateCb, ErrorCallback error, bool useUpdate,
                             BoolCallback checkedUpdate, BoolCallback appUpdate) {
    // All callbacks are in place before either branch below starts, so a stage that reports at
    // once finds them. Those of an earlier run are replaced.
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
            if (_decodeApp) _decodeApp->Update();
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
            // The machine stays in this state while the flag is set; once it is cleared, split
            // loading begins with number 1.
            if (!_preDownLoad.load()) StartLoadSplit(1);
            break;
        case UpdateState::loadAppBreakUpk:
            LoadedBreakAppFileUpk();
            break;
        // Nothing happens per step in these states; they last until other code sets a new one.
        case UpdateState::none:
        case UpdateState::error:
        case UpdateState::wait:
            break;
    }
}

// The state is set while onState is still installed, so the observer hears of `done` before the
// callbacks are dropped. onComplete is kept on purpose: the next Step calls it through AfterDone.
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
        // A moved-from std::function has an unspecified value, so it is emptied explicitly, before
        // cb can store a new one.
        onComplete = nullptr;
        cb();
    }
    state(UpdateState::none);
}

void VersionMgr::OnError(ErrorType type, const std::string& text, bool clear) {
    Logger::LogWarning("OnError() type:" + ErrorName(type) + ",error:" + text +
                       ",clear:" + Bool(clear));
    // The state observer is told first, then the error callback. With `clear` the machine ends in
    // `none` and the callbacks are gone; without it, it stays in `error` and keeps them.
    state(UpdateState::error);
    if (auto cb = onError) cb(type, text);
    if (clear) Clear();
}

void VersionMgr::OnError(ErrorType type, const std::string& text) {
    Logger::LogWarning("OnError() type:" + ErrorName(type) + ",error:" + text);
    OnError(type, text, true);
}

// An error given without a type is reported as a network error.
void VersionMgr::OnError(const std::string& text) {
    Logger::LogWarning("OnError() error:" + text);
    OnError(ErrorType::net, text, true);
}

void VersionMgr::Clear() {
    // onState is emptied before the final state(none), so the observer is not told of that change.
    onState = nullptr;
    onProcess = nullptr;
    onSplitComplete = nullptr;
    onComplete = nullptr;
    onError = nullptr;
    onCheckedUpdate = nullptr;
    _updateVersion.clear();
    {
        // _newVersion is guarded by _updateLock; the block releases the lock before the request
        // and loaders are torn down.
        std::lock_guard<std::mutex> lock(_updateLock);
        _newVersion.clear();
    }
    ReleaseRequest();
    ClearSplitLoader(true);
    ClearLoader();
    state(UpdateState::none);
}

// Removes the base split key and one key per split, "_1" up to "_" plus SPLIT_NUM. The result
// speaks only for the directory: the keys are deleted even when it is false.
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
    // Returns at once when the count is 0; the predicate also covers spurious wake-ups. A counted
    // job must not call this, since it would wait for its own end.
    _jobCv.wait(lock, [this] { return _jobsRunning == 0; });
}

std::string VersionMgr::GetShowVersion() {
    // The fallback applies only when the key is absent; a stored empty text is returned as it is.
    // Once SaveShowVersion has run, later changes of _newShowVersion stay invisible here until the
    // next save.
    if (!Prefs()->HasKey(LOCAL_SHOW_VERSION_KEY)) return _newShowVersion;
    return Prefs()->GetString(LOCAL_SHOW_VERSION_KEY, "");
}

void VersionMgr::SaveShowVersion() {
    Prefs()->SetString(LOCAL_SHOW_VERSION_KEY, _newShowVersion);
}

void VersionMgr::SetProgressPercent(std::int32_t processSize, std::int32_t fileSize) {
    _fileSize.store(fileSize);
    _processSize.store(processSize);
    // Set last, so a reader that sees the flag also sees sizes at least as new as these.
    _processChange.store(true);
}

// Passing none clears the pending error. An empty text is stored without a log line, so it still
// counts as an error being present.
void VersionMgr::AppSplitError(const std::optional<std::string>& text) {
    if (text && !text->empty()) Util::LogWarning(*text);
    std::lock_guard<std::mutex> lock(_errorMutex);
    _error = text;
}

std::optional<std::string> VersionMgr::PendingError() const {
    // The text is copied under the lock, so the caller can use it while another thread stores a
    // new one.
    std::lock_guard<std::mutex> lock(_errorMutex);
    return _error;
}

}  // namespace Core
