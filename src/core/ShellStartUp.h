#pragma once

#include <string>

#include "hostsdk/ActivitySettings.h"

namespace Core {

// The running shell's start-up in one place: kiln-shell calls Start once the player exists and
// the package is applied, and tests of the wiring start the shell through the same calls.
//
// InstallServices hands every service its neighbours:
// - the core utilities follow the engine (CoreServices::InstallEngineServices: logs, paths,
//   preferences, files, the worker's, pool's and event bus's logs);
// - the update (VersionMgr) reads the package's text assets ("versionData",
//   "app_game_build_config", "preloadFiles") from the engine's built-in resources, switches
//   the bundle loader's update mode, hands the server's version text to Engine, warms up the
//   shaders and preloads through the bundle loader, and asks the update front end whether an
//   in-game re-check runs;
// - the version record reads the packaged build time ("buildTime");
// - the RAR extraction knows the download cache, so the bundle loader can tell a bundle that
//   is being written;
// - the resource facade's refusals reach Engine's error log;
// - the configuration's switches reach the bundle loader (update mode, asset-use printing) and
//   the Lua binding (log switch), and its start-up text table is read through the resource
//   facade and the bundle loader, which also take the configuration bundle back.
// - the game activity that stands in for Android's (kiln::hostsdk) takes the run's activity
//   settings, and the Android storage folders are looked up afresh.
//
// Start then registers the shell's components, reads the package's settings, loads the first
// scene and gives it the core object ("Engine") and the splash ("SplashPanel") when the scene
// lacks them; the splash starts the update on the first frame, and the update's completion
// starts Engine (and with it the scripts).
class ShellStartUp {
public:
    static void InstallServices();
    // Puts every seam InstallServices set back to its default and forgets the update's and the
    // update front end's start (tests; a full restart).
    static void UninstallServices();
    // The start-up after the player exists and the package is applied (see above). False when
    // the package's settings are malformed or its first scene cannot be loaded (the reason is
    // logged).
    static bool Start(const std::string& packageDir);
    // What the game activity of an Android run answers (kiln-shell run --activity FILE); kept
    // for the run and applied now and at every InstallServices. UninstallServices puts back the
    // defaults.
    static void SetActivitySettings(kiln::hostsdk::ActivitySettings settings);

    // The bundle loader's update switch as the shell sets it: on when the run updates, and also
    // in the local-assets mode when the package carries its script bundle installed (on this
    // build the installed streaming files stand for the content inside the package).
    static void SetBundleLoaderUpdate(bool on);
};

}  // namespace Core
