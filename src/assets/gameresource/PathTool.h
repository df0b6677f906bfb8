#pragma once

#include <string>

namespace CommonComponent {

// Finds the persistent data folder for the resource system. The engine's path is used when it
// has one; on Android an empty engine path falls back to the app's folder on external storage.
// Elsewhere an empty engine path stays empty. Main thread only.
class PathTool {
public:
    // The cached folder; an empty result is not cached, so the next call tries again.
    static std::string GetPersistentDataPath();
    // The external-storage fallback: "<storage root>/Android/data/<package>/files" on Android,
    // empty elsewhere and on any failure (logged at information level).
    static std::string InternalGetPersistentDataPath();
    // The Android package name; empty elsewhere and on any failure (logged).
    static std::string GetPackageName();

    // Forgets the cached folder (the state at start).
    static void Reset();

private:
    static std::string s_persistentDataPath;
};

}  // namespace CommonComponent
