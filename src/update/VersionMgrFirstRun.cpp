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
#include "assets/BundleCreater.h"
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

#include "assets/UpdateQueries.h"
#include "engine/Application.h"
#include "engine/GC.h"
#include "platform/LogHelp.h"
#include "update/DecodeApp.h"
#include "update/VersionMgrShared.h"
#include "update/preDownloadAssets.h"

namespace Core {

using namespace VersionMgrDetail;

namespace {

std::string PackagedText(const std::string& name) {
    const auto& fn = VersionMgr::GetServices().loadTextAsset;
    return fn ? fn(name).value_or(std::string()) : std::string();
}

// The installed-file list "path:size,path:size"; a damaged list counts as empty.
AssetConst::Dictionary ReadPairs(const std::string& text, const char* what) {
    if (text.empty()) return {};
    try {
        return AssetConst::VerToDic(text);
    } catch (const std::exception& e) {
        Logger::LogError(std::string("VersionMgr: installed file list ") + what + ": " + e.what());
        return {};
    }
}

std::vector<std::string> KeysOf(const AssetConst::Dictionary& pairs) {
    std::vector<std::string> keys;
    keys.reserve(pairs.size());
    for (const auto& [key, value] : pairs) keys.push_back(key);
    return keys;
}

}  // namespace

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
    ClearCache();
    if (!streamingFilesEx) InitAppFilesEx();
    if (!streamingFiles) InitAppFiles();
    Logger::Log("VersionMgr:StartDecodeApp() appSplitFilesList");
    if (!appSplitFilesList) InitAppFilesSplitList();
    const bool iPhone =
        kiln::engine::Application::IsMobilePlatform() &&
        kiln::engine::Application::Platform() == kiln::engine::RuntimePlatform::IPhonePlayer;
    std::vector<std::string> files = iPhone ? streamingFilesEx.value_or(std::vector<std::string>())
                                            : streamingFiles.value_or(std::vector<std::string>());
    if (!_decodeApp) _decodeApp = DecodeApp::CreateDecodeApp(gbc && gbc->is_obb);
    _decodeApp->Start(
        std::move(files), [this](std::int32_t c, std::int32_t n) { NotifyProcess(c, n); },
        [this] { OnDecodeComplete(); },
        [this](ErrorType type, const std::string& text) { OnError(type, text); });
}

void VersionMgr::OnDecodeComplete() {
    state(UpdateState::wait);
    const std::string installed = installVD ? installVD->appShowVersion : std::string();
    Prefs()->SetString(LOCAL_APP_DECODE_FLG, installed);
    Logger::LogWarning("DeCodeApp:decodeapptime={0}",
                       std::to_string(kiln::engine::Time::RealtimeSinceStartup() - decodeapptime));
    kiln::engine::GC::Collect();
    if (_isDeliverServer == EDeliverServerStatus::EDeliverServerStatus_Check)
        LoadPreload();
    else
        GetUpdateVersion();
    if (LogHelp* help = LogHelp::instance()) help->DecodeGameFinishHttpRequest();
}

void VersionMgr::ClearCache() {
    if (clearCacheFlg) return;
    const bool hadShown = !Prefs()->GetString(LOCAL_SHOW_VERSION_KEY, "").empty();
    clearCacheFlg = DeleteCache();
    Logger::LogWarning("VersionMgr:ClearCache(),path={0},res={1}", AssetConst::localCacheURI,
                       Bool(clearCacheFlg));
    if (hadShown && installVD)
        Prefs()->SetString(LOCAL_SHOW_VERSION_KEY, installVD->updateShowVersion);
}

void VersionMgr::InitAppFiles() {
    streamingFileSizes = ReadPairs(PackagedText("streamingFiles"), "streamingFiles");
    streamingFiles = KeysOf(*streamingFileSizes);
}

void VersionMgr::InitAppFilesEx() {
    std::string text;
    // A re-skinned edition reads its disguised bundles on every platform it runs as, so its
    // installed list, disguise map and key are set up wherever it runs.
    if (AssetConst::IOS_Assets_MaJiaBao) {
        text = FileTool::ReadAllText(AssetConst::localStreamURI + "streamingFiles.txt")
                   .value_or(std::string());
        Logger::Log("IOS_Assets_ChangeSize=" + Bool(AssetConst::IOS_Assets_ChangeSize) +
                    ";IOS_Assets_ChangeName=" + Bool(AssetConst::IOS_Assets_ChangeName) +
                    ";IOS_Assets_UseXXtea=" + Bool(AssetConst::IOS_Assets_UseXXtea));
        if (AssetConst::IOS_Assets_ChangeName) {
            // The side file begins with the head text; without a ',' it holds no list.
            const auto comma = text.find(',');
            _headStr = comma == std::string::npos ? text : text.substr(0, comma);
            text = comma == std::string::npos ? std::string() : text.substr(comma + 1);
            try {
                BundleCreater::SetHeadStr(_headStr);
            } catch (const std::exception& e) {
                Logger::LogError(std::string("VersionMgr:InitAppFilesEx() ") + e.what());
            }
        }
        // The mask needs its key before the first disguised bundle is read.
        if (AssetConst::IOS_Assets_UseXXtea) BundleCreater::SetXXTeaKeyBytes();
    } else {
        text = PackagedText("streamingFiles");
    }
    streamingFileSizesEx = ReadPairs(text, "streamingFiles.txt");
    streamingFilesEx = KeysOf(*streamingFileSizesEx);
}

void VersionMgr::InitAppFilesSplitList() {
    const auto& fn = GetServices().loadTextAsset;
    const auto text = fn ? fn("appFiles.split") : std::nullopt;
    if (!text) return;
    std::vector<std::string> lines;
    std::string piece;
    auto flush = [&] {
        const std::string trimmed = Trim(piece);
        if (!trimmed.empty()) lines.push_back(trimmed);
        piece.clear();
    };
    for (char c : *text) {
        if (c == '\r') {
            flush();
        } else {
            piece.push_back(c);
        }
    }
    flush();
    appSplitFilesList = std::move(lines);
}

std::int32_t VersionMgr::GetSplitNumByName(const std::string& name) {
    if (InAppSource(name) || Row().appSpliteCompressMode != AssetConst::compress_mode_aab) return 0;
    const std::string relative = "/" + name + AssetConst::BUNDLE_EXTENSION;
    if (SDKParent* bridge = Bridge()) {
        for (std::int32_t n = 1; n <= 3; ++n)
            if (bridge->isExistInAssetPackBySplitNumAndPath(n, relative)) return n;
    }
    Logger::Log(
        "VersionMgr:GetSplitNumByName() isExistInAssetPackBySplitNumAndPath ### 1 2  3 not "
        "final_name:" +
        relative);
    return 0;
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
        _preDownLoad.store(true);
        preLoaded = [this] { _preDownLoad.store(false); };
        predl->loadConfig();
        predl->callback = preLoaded;
        predl->Start();
    }
}

bool VersionMgr::InAppSource(const std::string& rawPath) {
    std::string path = rawPath;
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!AssetConst::appSplit) return true;
    if (!streamingFiles) InitAppFiles();
    if (!streamingFilesEx) InitAppFilesEx();
    if (!appSplitFilesList) InitAppFilesSplitList();
    if (AssetConst::IsAppSources(path)) return true;
    const std::string ext = AssetConst::BUNDLE_EXTENSION;
    if (streamingFileSizes) {
        std::string name = path + ext;
        GameConfig* config = GameConfig::instance();
        if (config && config->isRandomBundelFilePathAndName && UpdateQueries::GetRandomPathByPath) {
            name = UpdateQueries::GetRandomPathByPath(path) + ext;
        } else if (config && config->isChangeBundlePathAndName) {
            std::replace(name.begin(), name.end(), '/', '-');
        }
        for (const auto& [file, size] : *streamingFileSizes)
            if (file == name) return true;
    }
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
