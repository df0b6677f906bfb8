#pragma once

#include <string>

namespace Core {

// Runtime platform codes as the scripts see them through Util.GetPlatForm(). They are the
// engine layer's codes (kiln::engine::RuntimePlatform), the Linux player's 100 included.
enum class RuntimePlatform : int {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 100,
};

// The application folders the engine reports, held in one place so that the services that
// need them (asset constants, utilities, the logger's capture folder) can be tested without an
// engine. The integration sets the engine's values once at start-up with Set(); until then the
// paths are those of Default() for the Linux player under the current working folder.
struct AppPaths {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string dataPath;             // the application data path (no trailing '/')
    std::string persistentDataPath;   // the persistent data folder (no trailing '/')
    std::string streamingAssetsPath;  // the installed streaming-files folder (no trailing '/')
    bool isEditor = false;            // running inside the engine's editor

    // Paths for `platform` below `dataPath`, with the streaming-files folder in the form the
    // platform uses: Android "jar:file://<data>!/assets", iOS "<data>/Raw", else
    // "<data>/StreamingAssets".
    static AppPaths Default(RuntimePlatform platform, const std::string& dataPath,
                            const std::string& persistentDataPath);

    // The current paths (a copy; thread-safe).
    static AppPaths Get();
    // Replaces the current paths.
    static void Set(const AppPaths& paths);

    bool IsPhone() const;
    bool IsApple() const;

    // URL of the installed streaming-files folder as the configuration keeps it: Android
    // "jar:file://<data>!/assets/", iOS "file://<data>/Raw/", macOS editor
    // "file://<data>/StreamingAssets/", Windows "file:///<data>/StreamingAssets/". On the Linux
    // player the data path is absolute, so "file://" + path already gives "file:///...".
    std::string LocalAssetsPath() const;
};

}  // namespace Core
