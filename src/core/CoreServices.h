#pragma once

#include <string>

namespace Core {

// Wires the core utilities to the engine layer, in one place that the program and the tests
// call once the player exists (its paths and preference store are those of the run):
// - Logger's lines go to the engine log, as the engine log kind of their level;
// - Util's preferences go to the engine's preference store, its reachability to the engine's
//   internet reachability and its log switch to the engine log's enabled switch;
// - AppPaths (and with it the asset constants' folders) take the engine's application paths
//   and platform;
// - FileTool reads web and file URLs with the engine's web requests (blocking) and compresses
//   with the LZMA record codec;
// - the update code's log and the worker's, pool's and event bus's service logs go to the
//   engine log;
// - the game connections' clock is the steady clock.
class CoreServices {
public:
    static void InstallEngineServices();
    // Restores every seam to its engine-less default (stderr sinks, in-memory preferences, the
    // default paths); for tests and a full restart.
    static void UninstallEngineServices();
    // Registers the shell's components ("GameConfig", "Engine", "SplashPanel", "Logger",
    // "SDKHelper", the channel bridges, "LogHelp", the Lua-driven components).
    static void RegisterShellComponents();
    // Reads the package's settings files: the platform table's addresses
    // ("settings/platforms.json", when present) and the signing secrets
    // ("settings/secrets.json", when present). False when a present file is malformed.
    static bool LoadPackageSettings(const std::string& packageDir);
    // The core platform code of the engine's current platform.
    static int CorePlatformCode();
};

}  // namespace Core
