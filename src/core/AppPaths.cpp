/*
 * Keeps the application's folders as one process-wide value behind a mutex and derives the forms
 * that depend on the platform. Get and Set copy the whole set, so a copy taken earlier does not
 * follow a later Set. The member queries read only the copy they are called on and take no lock.
 */
#include "core/AppPaths.h"

#include <filesystem>
#include <mutex>

namespace Core {

namespace {

std::mutex& PathsMutex() {
    // A local static is built on first use, so Get and Set also work from static initialisers of
    // other files.
    static std::mutex m;
    return m;
}

AppPaths& Current() {
    static AppPaths paths = [] {
        // Read once, on the first access, so a later change of the working folder does not move
        // the default paths.
        std::string cwd = std::filesystem::current_path().generic_string();
        return AppPaths::Default(RuntimePlatform::LinuxPlayer, cwd + "/Data", cwd + "/persistent");
    }();
    return paths;
}

}  // namespace

AppPaths AppPaths::Default(RuntimePlatform platform, const std::string& dataPath,
                           const std::string& persistentDataPath) {
    AppPaths p;
    p.platform = platform;
    p.dataPath = dataPath;
    p.persistentDataPath = persistentDataPath;
    p.isEditor =
        platform == RuntimePlatform::OSXEditor || platform == RuntimePlatform::WindowsEditor;
    switch (platform) {
        case RuntimePlatform::Android:
            p.streamingAssetsPath = "jar:file://" + dataPath + "!/assets";
            break;
        case RuntimePlatform::IPhonePlayer:
            p.streamingAssetsPath = dataPath + "/Raw";
            break;
        default:
            p.streamingAssetsPath = dataPath + "/StreamingAssets";
            break;
    }
    return p;
}

AppPaths AppPaths::Get() {
    // The lock is released only after the return value has been copied, so a concurrent Set cannot
    // tear it.
    std::lock_guard<std::mutex> lock(PathsMutex());
    return Current();
}

void AppPaths::Set(const AppPaths& paths) {
    std::lock_guard<std::mutex> lock(PathsMutex());
    Current() = paths;
}

bool AppPaths::IsPhone() const {
    return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
}

bool AppPaths::IsApple() const {
    return platform == RuntimePlatform::IPhonePlayer || platform == RuntimePlatform::OSXEditor ||
           platform == RuntimePlatform::OSXPlayer;
}

// Each form ends in '/', unlike streamingAssetsPath, so a relative file name can be appended
// directly.
std::string AppPaths::LocalAssetsPath() const {
    switch (platform) {
        case RuntimePlatform::Android:
            return "jar:file://" + dataPath + "!/assets/";
        case RuntimePlatform::IPhonePlayer:
            return "file://" + dataPath + "/Raw/";
        case RuntimePlatform::OSXEditor:
            return "file://" + dataPath + "/StreamingAssets/";
        case RuntimePlatform::LinuxPlayer:
            // An absolute POSIX path already starts with '/', giving "file:///...".
            if (!dataPath.empty() && dataPath.front() == '/')
                return "file://" + dataPath + "/StreamingAssets/";
            return "file:///" + dataPath + "/StreamingAssets/";
        default:
            return "file:///" + dataPath + "/StreamingAssets/";
    }
}

}  // namespace Core
