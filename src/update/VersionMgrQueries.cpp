#include "update/VersionMgrQueries.h"

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/UpdateQueries.h"
#include "update/VersionMgr.h"

namespace Core {

void VersionMgrQueries::Install() {
    // The update-list answers (GetUpdateAssets, GetUpdateAssetsPath) are the machine's own
    // VersionMgr::InstallUpdateQueries.
    UpdateQueries::IsReadStreaming = [] { return VersionMgr::IsReadStreaming; };
    UpdateQueries::appSplitLoaded = [] { return AppSplitLoaded(*VersionMgr::instance()); };
    UpdateQueries::InAppSource = [](const std::string& path) {
        return VersionMgr::instance()->InAppSource(path);
    };
    UpdateQueries::GetSplitNumByName = [](const std::string& path) {
        return static_cast<int>(VersionMgr::instance()->GetSplitNumByName(path));
    };
}

bool VersionMgrQueries::AppSplitLoaded(const VersionMgr& mgr) {
    if (!AssetConst::appSplit || !AssetMgr::useUpdate) return true;
    return mgr.appSplitLoaded;
}

}  // namespace Core
