#include "update/VersionMgrQueries.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/UpdateQueries.h"
#include "core/FileTool.h"
#include "core/Logger.h"
#include "engine/AssetBundle.h"
#include "update/VersionMgr.h"

namespace Core {

namespace {

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(sep, start);
        out.push_back(text.substr(start, at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

// The path list of the local version file ("appVersion;resourceVersion;path,path,..."); empty
// when the file is absent or has no list field.
std::vector<std::string> ReadUpdateList(const VersionMgr& mgr) {
    const auto text = FileTool::ReadAllText(mgr.localVersionPath());
    if (!text) return {};
    const std::vector<std::string> fields = Split(*text, ';');
    if (fields.size() < 3 || fields[2].empty()) return {};
    return Split(fields[2], ',');
}

}  // namespace

void VersionMgrQueries::Install() {
    UpdateQueries::GetUpdateAssets = [](const std::string& path) {
        return GetUpdateAssets(*VersionMgr::instance(), path);
    };
    UpdateQueries::GetUpdateAssetsPath = [](const std::string& path) {
        return GetUpdateAssetsPath(*VersionMgr::instance(), path);
    };
    UpdateQueries::IsReadStreaming = [] { return VersionMgr::IsReadStreaming; };
    UpdateQueries::appSplitLoaded = [] { return AppSplitLoaded(*VersionMgr::instance()); };
}

bool VersionMgrQueries::HasUpdate(VersionMgr& mgr, const std::string& subPath) {
    if (mgr._updateVersion.empty()) {
        mgr._updateVersion = ReadUpdateList(mgr);
        if (mgr._updateVersion.empty()) return false;
    }
    std::string backslashed = subPath;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    const auto& list = mgr._updateVersion;
    return std::find(list.begin(), list.end(), subPath) != list.end() ||
           std::find(list.begin(), list.end(), backslashed) != list.end();
}

std::string VersionMgrQueries::GetUpdateAssetsPath(VersionMgr& mgr, const std::string& subPath) {
    return HasUpdate(mgr, subPath) ? AssetConst::www_localCacheURI : std::string();
}

kiln::engine::AssetBundle* VersionMgrQueries::GetUpdateAssets(VersionMgr& mgr,
                                                              const std::string& subPath) {
    return HasUpdate(mgr, subPath) ? CreateFromCache(subPath) : nullptr;
}

kiln::engine::AssetBundle* VersionMgrQueries::CreateFromCache(const std::string& subPath) {
    const std::string file = AssetConst::localCacheURI + subPath + AssetConst::BUNDLE_EXTENSION;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Logger::LogError("createFromCache not found:{0}", file);
        return nullptr;
    }
    return kiln::engine::AssetBundle::LoadFromFile(file);
}

bool VersionMgrQueries::AppSplitLoaded(const VersionMgr& mgr) {
    // The split packs count as in place in editions without them and in the local-assets mode,
    // as the machine's start-up sets the flag for those; otherwise the machine's flag answers.
    if (!AssetConst::appSplit || !AssetMgr::useUpdate) return true;
    return mgr.appSplitLoaded;
}

}  // namespace Core
