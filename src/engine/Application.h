#pragma once

#include <string>

namespace kiln::engine {

/// Runtime platform codes. `LinuxPlayer` (100) is this engine's own code for the headless Linux
/// build; the others are the codes the game's scripts and configuration know.
enum class RuntimePlatform : int {
    MacEditor = 0,
    MacPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 100,
};

enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

/// Priority of background loading work.
enum class ThreadPriority : int { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

/// Application facts and switches. Everything is settable so that tests can run as another
/// platform or with other paths; the `Player` sets the paths from its options.
///
/// Paths (no trailing '/'): the data path is the installed package folder, the streaming assets
/// path is "<package>/streaming", the persistent data path is the data folder and the temporary
/// cache path is "<data>/cache". Empty when the player has no package or data folder.
class Application {
public:
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);
    /// Parses "android", "ios", "windows", "linux", "mac" or "editor"; false when unknown.
    static bool ParsePlatform(const std::string& text, RuntimePlatform& out);
    static bool IsEditor();
    /// Android or iOS.
    static bool IsMobilePlatform();
    static bool IsDebugBuild();
    static void SetDebugBuild(bool debug);
    /// True while a player runs frames (false in editing tools; tests may set it).
    static bool IsPlaying();
    static void SetPlaying(bool playing);

    static const std::string& DataPath();
    static const std::string& StreamingAssetsPath();
    static const std::string& PersistentDataPath();
    static const std::string& TemporaryCachePath();
    /// Sets the paths from the package folder and the data folder (either may be empty).
    static void SetPaths(const std::string& packagePath, const std::string& dataPath);

    static NetworkReachability InternetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    /// Frames per second the real-time loop aims at; -1 means no target (the loop uses 60).
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static ThreadPriority BackgroundLoadingPriority();
    static void SetBackgroundLoadingPriority(ThreadPriority priority);

    /// Asks the loop to end after the current frame; the quit callbacks run then. Safe from any
    /// thread and from a signal handler.
    static void Quit();
    static bool IsQuitRequested();
    /// True while the quit sequence runs.
    static bool IsQuitting();

    /// Restores every fact to its default (the `Player` does this when it starts).
    static void Reset();

private:
    friend class Player;
    static void SetQuitting(bool quitting);
    static void ClearQuitRequest();
};

}  // namespace kiln::engine
