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
