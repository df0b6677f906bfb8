#pragma once

#include <string>

namespace kiln::engine {
class AssetBundle;
}

namespace Core {

class VersionMgr;

// The update state machine's answers to the bundle loader and the resource facade
// (UpdateQueries): the update list of bundles updated in the download cache, the split-pack
// state and the installed-streaming switch, all read from VersionMgr::instance() when asked.
//
// The installed-package questions (InAppSource, GetSplitNumByName) keep UpdateQueries' defaults
// until the update machine answers them itself.
class VersionMgrQueries {
public:
    // Installs the answers into UpdateQueries; VersionMgr::Init calls it.
    static void Install();

    // Whether the update list names `subPath` (or `subPath` with every '/' as '\'). An empty
    // list in memory is read again from the local version file first (its third field).
    static bool HasUpdate(VersionMgr& mgr, const std::string& subPath);
    // AssetConst::www_localCacheURI when the path is on the update list, else "".
    static std::string GetUpdateAssetsPath(VersionMgr& mgr, const std::string& subPath);
    // The cache bundle of a path on the update list, loaded; nullptr when it is not listed or
    // its cache file is missing ("createFromCache not found:{0}" is logged then).
    static kiln::engine::AssetBundle* GetUpdateAssets(VersionMgr& mgr, const std::string& subPath);
    static kiln::engine::AssetBundle* CreateFromCache(const std::string& subPath);
    // Whether every split pack is in place: always with the split packs off or the update
    // switch off, else the machine's appSplitLoaded.
    static bool AppSplitLoaded(const VersionMgr& mgr);
};

}  // namespace Core
