#pragma once

#include <cstdint>

namespace GameResource {

// How much of a frame the resource system's background work may take (see
// ResourceConfig::GetBackLoadingTime). There is no 3.
enum class BackLoadingPriority : std::int32_t { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

// Declared for callers; the load and spawn operations take a plain int32 priority.
enum class LoadingPriority : std::int32_t { Low = 0, Normal = 1, High = 2 };

// What a despawn does with an instance: destroy it, park it under the deactivated root, or park
// it under the far-away root (still active).
enum class DespawnType : std::int32_t { Destroy = 0, Inactive = 1, Invisible = 2 };

// One bundle's manifest entry. `export`: the bundle file lies in the persistent data folder
// (clear: inside the installed package). A preloaded bundle never unloads; a bundle unloads once
// unreferenced only when `canunload` is set.
struct BundleState {
    std::int32_t bundleId = -1;
    bool exportFile = false;  // "export" in the manifest; a reserved word in C++
    bool preload = false;
    bool canunload = false;
};

}  // namespace GameResource
