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

}  // namespace Core
