#pragma once

namespace Core {

class VersionMgr;

// Installs the update state machine's answers to the bundle loader and the resource facade
// (UpdateQueries) besides the update list (which VersionMgr::InstallUpdateQueries installs):
// the installed-streaming switch, the split-pack state and whether a path is part of the
// installed content (VersionMgr::InAppSource), each read from VersionMgr::instance() when asked.
//
// GetSplitNumByName keeps UpdateQueries' default until the update machine answers it itself.
class VersionMgrQueries {
public:
    // VersionMgr::Init calls it; installing again changes nothing.
    static void Install();

    // Whether every split pack is in place: always in editions without split packs and in the
    // local-assets mode (the machine's start-up sets its flag for those), else the machine's
    // appSplitLoaded.
    static bool AppSplitLoaded(const VersionMgr& mgr);
};

}  // namespace Core
