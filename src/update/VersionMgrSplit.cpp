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

#include "update/VersionMgrShared.h"
#include "update/preDownloadAssets.h"

namespace Core {

using namespace VersionMgrDetail;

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
    _loadedBreakAppUpk = false;
    _encodedBreakAppUpk = false;
    state(UpdateState::loadAppBreakUpk);
    ClearLoader();
    _loader = std::make_shared<WebLoaderEX>();
    _loader->OnUpdateError = [this](const std::string& text) { OnError(text); };
    _loader->OnUpdateProcess = [this](std::int32_t current, std::int32_t total) {
        OnProgress(current, total);
    };
    _loader->LoadAssets(
        remoteBreakAppUpkURL(), localBreakAppUpkURL(), [this](bool ok) { OnBreakAppUpkLoaded(ok); },
        10240, 30, 30, false, 1);
}

void VersionMgr::LoadedBreakAppFileUpk() {
    // A local reference keeps the loader alive while its callbacks drop it.
    if (auto loader = _loader) {
        loader->Step();
        return;
    }
    state(UpdateState::loadAppBreakUpk);
    if (!_loadedBreakAppUpk) return;
    if (_encodedBreakAppUpk) {
        FileTool::DeleteFile(localBreakAppUpkURL());
        SetLoadedRecord(AssetConst::isLoadedAppBreakKey, "1");
        GetUpdateVersion();
        return;
    }
    const std::int32_t processSize = _processSize.load();
    const std::int32_t fileSize = _fileSize.load();
    if (fileSize >= 1) {
        NotifyProcess(processSize, fileSize);
        if (processSize == fileSize) _encodedBreakAppUpk = true;
    }
    if (auto error = PendingError()) {
        Logger::Log("LoadedBreakAppFileUpk() _error != null");
        AppSplitError(std::nullopt);
        OnError(ErrorType::io, *error);
    }
}

void VersionMgr::OnBreakAppUpkLoaded(bool ok) {
    if (!ok) return;
    ClearLoader();
    AppSplitError(std::nullopt);
    _loadedBreakAppUpk = true;
    _fileSize.store(1);
    _processSize.store(0);
    state(UpdateState::loadAppBreakUpk);
    auto ticket = std::make_shared<JobTicket>(*this);
    Threader::RunFunc(Threader::MakeJob([this, ticket] {
        ReleaseBreakAppUpk();
        ticket->Finish();
    }));
}

namespace {

// A split flag counts only when it holds the installed shown application version.
bool FlagHolds(const std::string& key, const std::optional<VersionData>& installed) {
    auto prefs = Prefs();
    return installed && prefs->HasKey(key) &&
           prefs->GetString(key, "") == installed->appShowVersion;
}

// Unpacks one pack into the cache by the compression mode word; throws on a failure. Progress
// reports stop short of the end: the caller reports (total, total) once every entry is recorded.
std::int32_t UnpackByMode(const std::string& mode, const std::string& pack,
                          const std::string& output, bool overwrite,
                          std::vector<std::string>* entries,
                          const std::function<void(std::int32_t, std::int32_t)>& report) {
    std::int32_t lastTotal = 1;
    auto progress = [&](std::int32_t done, std::int32_t total) {
        lastTotal = total;
        if (done < total) report(done, total);
    };
    if (mode == AssetConst::compress_mode_lz4) {
        PackFolder::Unpack(
            pack, output, progress,
            [](std::span<const std::uint8_t> bs, std::int32_t size,
               std::span<std::uint8_t> buffer) { LZ4Helper::DeCompress(bs, size, buffer); },
            entries, overwrite, !overwrite);
    } else if (mode == AssetConst::compress_mode_LZMA) {
        PackFolder::Unpack2(
            pack, output, progress,
            [](std::span<const std::uint8_t> bs, const std::string& outpath) {
                LZMAHelper::DeCompress(bs, outpath);
            },
            entries, overwrite);
    } else {
        PackFolder::UnpackRAR(pack, output, progress, entries, overwrite, true);
    }
    return std::max<std::int32_t>(lastTotal, 1);
}

}  // namespace

void VersionMgr::ReleaseBreakAppUpk() {
    std::vector<std::string> entries;
    try {
        const std::int32_t total = UnpackByMode(
            Row().upkCompressMode, localBreakAppUpkURL(), AssetConst::localCacheURI, true, &entries,
            [this](std::int32_t d, std::int32_t n) { SetProgressPercent(d, n); });
        AppendNewVersion(entries);
        SetProgressPercent(total, total);
    } catch (const std::exception& e) {
        if (Threader::IsStopRequested()) return;
        std::string message = e.what();
        if (message.empty()) message = "unpacking " + localBreakAppUpkURL() + " failed";
        AppSplitError(message);
    }
}

// ------------------------------------------------------------------------------------------
// Split packs
// ------------------------------------------------------------------------------------------

bool VersionMgr::OnPlatformLine() const {
    return Row().appSpliteCompressMode == AssetConst::compress_mode_aab &&
           !AssetConst::is_use_cdn_in_aab;
}

std::shared_ptr<WebLoaderEX> VersionMgr::SplitLoader() const {
    std::lock_guard<std::mutex> lock(_splitMutex);
    return _appspiltloader;
}

void VersionMgr::ClearSplitLoader(bool drop) {
    std::shared_ptr<WebLoaderEX> loader;
    std::shared_ptr<Threader::Thread> thread;
    {
        std::lock_guard<std::mutex> lock(_splitMutex);
        loader = _appspiltloader;
        if (drop) {
            _appspiltloader.reset();
            thread = std::move(_splitThread);
            _splitThread.reset();
        }
    }
    if (loader) loader->Clear();
    // From the download thread itself this only asks it to stop; it ends after its step.
    if (thread) Threader::Remove(thread);
}

void VersionMgr::AppSplitLoad(CompleteCallback complete, SplitCallback split,
                              ProcessCallback process, StateCallback stateCb, ErrorCallback error,
                              std::int32_t readSleep, bool force, std::int32_t maxNumC,
                              std::int32_t buffSizeC) {
    if (_isDeliverServer == EDeliverServerStatus::EDeliverServerStatus_Check) return;
    onSplitComplete = std::move(split);
    onComplete = std::move(complete);
    onState = std::move(stateCb);
    onProcess = std::move(process);
    onError = std::move(error);
    curReadSleep = readSleep;
    isForceLoadSet = force;
    splitLoadMulNum = maxNumC;
    loadBuffSize = buffSizeC;
    if (!_preDownLoad.load()) StartLoadSplit(1);
}

void VersionMgr::preDownLoad() {
    if (!_preDownLoad.load()) StartLoadSplit(1);
}

void VersionMgr::StartLoadSplit(std::int32_t i) {
    while (i < SPLIT_NUM && IsSpiltLoaded(i)) {
        if (auto cb = onSplitComplete) cb(i);
        ++i;
    }
    curSplit = i;
    Logger::SetTimeGap("VersionMgr:StartLoadSplit() 下载分包:" + std::to_string(i) +
                       ",remoteAppSplitURL:" + remoteAppSplitURL() +
                       ",app_splite_compress_mode:" + Row().appSpliteCompressMode);
    state(UpdateState::loadAppSplit);
    PostToLua("msgtolua::MSG_split::start::" + std::to_string(curSplit) +
              "::" + remoteAppSplitURL());
    ClearSplitLoader(true);
    AppSplitError(std::nullopt);

    if (OnPlatformLine()) {
        // The platform's delivery answers through the SDK front end's asset-pack messages;
        // without a channel bridge nothing would ever answer.
        if (SDKParent* bridge = Bridge())
            bridge->reqestDownLoadAssetPackBySplitNum(i);
        else
            AppSplitError("assetpack_error: no channel bridge for the asset-pack delivery");
        return;
    }

    auto loader = std::make_shared<WebLoaderEX>();
    loader->OnUpdateError = [this](const std::string& text) { AppSplitError(text); };
    loader->OnUpdateProcess = [this](std::int32_t current, std::int32_t total) {
        SetProgressPercent(current, total);
    };
    std::int32_t buffer = loadBuffSize > 0 ? loadBuffSize : 4096;
    std::int32_t sleep = curReadSleep > 0 ? curReadSleep : 10;
    if (UsePCAssets()) {
        buffer = 2048;
        sleep = 100;
    }
    try {
        loader->LoadAssets(
            remoteAppSplitURL(), localAppSplitURL(), [this](bool ok) { AppSplitOnLoaded(ok); },
            buffer, 30, sleep, isForceLoadSet, splitLoadMulNum);
    } catch (const std::exception& e) {
        AppSplitError(std::string("netError:") + e.what());
        return;
    }
    _processChange.store(true);
    std::lock_guard<std::mutex> lock(_splitMutex);
    _appspiltloader = loader;
    _splitLoaderMade = true;
    _splitThread = Threader::RunFunc(Threader::MakeJob([loader] { loader->ThreadRun(); }), true);
}

void VersionMgr::AppSplitLoading() {
    if (_fileSize.load() > 0 && _processChange.exchange(false))
        NotifyProcess(_processSize.load(), _fileSize.load());
    if (auto error = PendingError()) {
        state(UpdateState::error);
        Logger::LogWarning("VersionMgr:AppSplitLoading() _error.Length:" +
                           std::to_string(error->size()) + ",_error:" + *error);
        if (auto cb = onError) cb(ErrorType::net, *error);
        ClearSplitLoader(false);
        AppSplitError(std::nullopt);
        return;
    }
    if (OnPlatformLine()) return;
    bool dropped = false;
    {
        std::lock_guard<std::mutex> lock(_splitMutex);
        dropped = _splitLoaderMade && !_appspiltloader;
    }
    if (!dropped) return;
    // The predownload may still be writing bundles into the cache (it lets the update go on at
    // its first failure); the split pack is unpacked only once it has ended, so the two never
    // write the same file.
    if (predl && predl->IsRunning()) return;
    startAppSplitDecode();
}

void VersionMgr::AppSplitOnLoaded(bool ok) {
    if (!ok) return;
    Logger::TimesShow();
    std::shared_ptr<WebLoaderEX> loader;
    {
        std::lock_guard<std::mutex> lock(_splitMutex);
        loader = std::move(_appspiltloader);
        _appspiltloader.reset();
    }
    // Inside the loader's own step: Clear is re-entrant there, and `loader` keeps it alive
    // until the step returns (the thread's job holds it too).
    if (loader) loader->Clear();
    _appDecodeDone.store(false);
    AppSplitError(std::nullopt);
}

void VersionMgr::startAppSplitDecode() {
    Logger::LogWarning("VersionMgr:startAppSplitDecode() curSplit:" + std::to_string(curSplit) +
                       ",_fileSize=" + std::to_string(_fileSize.load()));
    PostToLua("msgtolua::MSG_split::end::" + std::to_string(curSplit) + "::" + remoteAppSplitURL());
    {
        std::lock_guard<std::mutex> lock(_splitMutex);
        _splitLoaderMade = false;
    }
    state(UpdateState::deCodeAppSplit);
    _appDecodeDone.store(false);
    _fileSize.store(1);
    _processSize.store(0);
    _processChange.store(true);
    SplitUnpackJob job{localAppSplitURL(), Row().appSpliteCompressMode, OnPlatformLine(), curSplit,
                       remoteAppSplitURL()};
    auto ticket = std::make_shared<JobTicket>(*this);
    Threader::RunFunc(Threader::MakeJob([this, job, ticket] {
        RunSplitUnpack(job);
        ticket->Finish();
    }));
}

void VersionMgr::AppSplitDecode() {
    RunSplitUnpack(SplitUnpackJob{localAppSplitURL(), Row().appSpliteCompressMode, OnPlatformLine(),
                                  curSplit, remoteAppSplitURL()});
}

void VersionMgr::RunSplitUnpack(const SplitUnpackJob& job) {
    Logger::LogWarning("VersionMgr:AppSplitDecode() RelaseeUpk localUPKURL={0},compress_mode:{1}",
                       AssetConst::localCacheURI, job.mode);
    const std::string tail = std::to_string(job.split) + "::" + job.remoteUrl;
    try {
        if (job.platformLine) {
            SetProgressPercent(1, 1);
        } else {
            std::vector<std::string> entries;
            const std::int32_t total =
                UnpackByMode(job.mode, job.packPath, AssetConst::localCacheURI, false, &entries,
                             [this](std::int32_t d, std::int32_t n) { SetProgressPercent(d, n); });
            AppendNewVersion(entries);
            for (const auto& entry : entries) {
                std::string path =
                    entry.substr(std::min(entry.find_first_not_of("/\\"), entry.size()));
                if (path.rfind("Scenes", 0) != 0) continue;
                const auto dot = path.find('.');
                if (dot == std::string::npos) {
                    // No scene name can be cut from it.
                    Logger::LogWarning("VersionMgr:AppSplitDecode() scene entry without '.': " +
                                       path);
                    continue;
                }
                path = path.substr(0, dot);
                std::replace(path.begin(), path.end(), '\\', '/');
                if (path.size() <= 7) continue;
                const std::string name = path.substr(7);
                if (name.find('/') == std::string::npos) AddSceneSpilt(name, job.split);
            }
            SetProgressPercent(total, total);
        }
        PostToLua("msgtolua::MSG_split_unpack::SUCC::" + tail);
    } catch (const std::exception& e) {
        if (Threader::IsStopRequested()) return;
        std::string message = e.what();
        if (message.empty()) message = "unpacking " + job.packPath + " failed";
        Logger::LogWarning("VersionMgr:AppSplitDecode() e.StackTrace:" + job.packPath);
        Logger::LogWarning("VersionMgr:AppSplitDecode() e.Message:" + message);
        AppSplitError(message);
        PostToLua("msgtolua::MSG_split_unpack::FAIL::" + tail);
    }
}

void VersionMgr::AppSplitComplete() {
    if (auto error = PendingError()) {
        Logger::LogWarning("VersionMgr:AppSplitComplete() _error != null _error.Length:" +
                           std::to_string(error->size()) + ",_error:" + *error);
        AppSplitError(std::nullopt);
        OnError(ErrorType::io, *error, false);
        if (!OnPlatformLine()) FileTool::DeleteFile(localAppSplitURL());
        StartLoadSplit(curSplit);
        return;
    }
    if (_appDecodeDone.load()) {
        OnSingleSplitComplete(curSplit);
        return;
    }
    const std::int32_t processSize = _processSize.load();
    const std::int32_t fileSize = _fileSize.load();
    if (fileSize >= 1 && _processChange.exchange(false)) NotifyProcess(processSize, fileSize);
    if (fileSize == processSize) _appDecodeDone.store(true);
}

void VersionMgr::OnSingleSplitComplete(std::int32_t n) {
    const std::string installed = installVD ? installVD->appShowVersion : std::string();
    Logger::LogWarning("VersionMgr:AppSplitComplete() appShowVersion={0} split_index:{1}",
                       installed, std::to_string(n));
    _appDecodeDone.store(false);
    SaveSceneSpilt();
    if (!OnPlatformLine()) FileTool::DeleteFile(localAppSplitURL());
    Prefs()->SetString(std::string(LOCAL_APP_SPLIT_FLG) + "_" + std::to_string(n), installed);
    if (const auto& fn = GetServices().clearNotExistFiles)
        fn();
    else
        AssetMgr::instance()->ClearNotExistFiles();
    if (auto cb = onSplitComplete) cb(n);
    if (n < SPLIT_NUM) {
        StartLoadSplit(n + 1);
        return;
    }
    Prefs()->SetString(LOCAL_APP_SPLIT_FLG, installed);
    appSplitLoaded = true;
    Done();
}

void VersionMgr::AppSplitLoadPuase(bool pause) {
    if (auto loader = SplitLoader()) loader->Pause(pause);
}

void VersionMgr::InitAppSplitLoaded() {
    if (!AssetMgr::useUpdate || !AssetConst::appSplit) {
        appSplitLoaded = true;
        return;
    }
    appSplitLoaded = FlagHolds(LOCAL_APP_SPLIT_FLG, installVD);
    std::lock_guard<std::mutex> lock(_updateLock);
    sceneSplit.clear();
    for (const auto& piece : Split(Prefs()->GetString(LOCAL_APP_SPLIT_SCENE_FLG, ""), ',')) {
        const auto parts = Split(piece, '#');
        if (parts.size() != 2) continue;
        std::int32_t n = 0;
        const auto [ptr, ec] =
            std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), n);
        if (ec != std::errc() || ptr != parts[1].data() + parts[1].size()) continue;
        bool known = false;
        for (const auto& [name, split] : sceneSplit) known = known || name == parts[0];
        if (!known) sceneSplit.emplace_back(parts[0], n);
    }
}

bool VersionMgr::IsSpiltLoaded(std::int32_t n) {
    return FlagHolds(std::string(LOCAL_APP_SPLIT_FLG) + "_" + std::to_string(n), installVD);
}

bool VersionMgr::IsSceneLoaded(const std::string& name) {
    std::int32_t split = 0;
    {
        std::lock_guard<std::mutex> lock(_updateLock);
        for (const auto& [scene, n] : sceneSplit)
            if (scene == name) split = n;
    }
    return split != 0 && IsSpiltLoaded(split);
}

void VersionMgr::AddSceneSpilt(const std::string& name, std::int32_t n) {
    std::lock_guard<std::mutex> lock(_updateLock);
    for (const auto& [scene, split] : sceneSplit) {
        if (scene == name) {
            Logger::LogError("An item with the same key has already been added. Key: " + name);
            Logger::LogError("name:{0} split:{1}", name, std::to_string(n));
            return;
        }
    }
    sceneSplit.emplace_back(name, n);
}

void VersionMgr::SaveSceneSpilt() {
    std::string text;
    {
        std::lock_guard<std::mutex> lock(_updateLock);
        for (const auto& [name, n] : sceneSplit) {
            if (!text.empty()) text += ",";
            text += name + "#" + std::to_string(n);
        }
    }
    Prefs()->SetString(LOCAL_APP_SPLIT_SCENE_FLG, text);
}

std::vector<std::pair<std::string, std::int32_t>> VersionMgr::SceneSplitSnapshot() const {
    std::lock_guard<std::mutex> lock(_updateLock);
    return sceneSplit;
}

std::int32_t VersionMgr::GetSplitCompleteNum() {
    if (!AssetConst::appSplit) return SPLIT_NUM;
    std::int32_t k = 0;
    while (k + 1 < SPLIT_NUM && IsSpiltLoaded(k + 1)) ++k;
    return k;
}

void VersionMgr::DeleteAppSplitFlg(std::int32_t n) {
    Prefs()->DeleteKey(std::string(LOCAL_APP_SPLIT_FLG) + "_" + std::to_string(n));
}

}  // namespace Core
