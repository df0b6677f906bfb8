#pragma once

namespace Core::Utilities {

// Memory clean-up and network state for the scripts (main thread).
class OSUtil {
public:
    // A full garbage collection first, then the unload of every asset nothing references (the
    // reverse order of Util.ClearMemory).
    static void ClearMemory();
    static bool NetAvailable();
    static bool IsWifi();
};

}  // namespace Core::Utilities
