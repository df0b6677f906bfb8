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

namespace Core {

using namespace VersionMgrDetail;

namespace {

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

}  // namespace Core
