#include "update/VersionMgrQueries.h"

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/UpdateQueries.h"
#include "update/VersionMgr.h"

namespace Core {

void VersionMgrQueries::Install() {
    UpdateQueries::GetUpdateAssets = [](const std::string& path) {
        return VersionMgr::instance()->GetUpdateAssets(path, AssetConst::GetAssetType(path));
    };
    UpdateQueries::GetUpdateAssetsPath = [](const std::string& path) {
        return VersionMgr::instance()->GetUpdateAssetsPath(path).value_or(std::string());
    };
    UpdateQueries::IsReadStreaming = [] { return VersionMgr::IsReadStreaming; };
    UpdateQueries::appSplitLoaded = [] { return AppSplitLoaded(*VersionMgr::instance()); };
}

bool VersionMgrQueries::AppSplitLoaded(const VersionMgr& mgr) {
    if (!AssetConst::appSplit || !AssetMgr::useUpdate) return true;
    return mgr.appSplitLoaded;
}

}  // namespace Core
