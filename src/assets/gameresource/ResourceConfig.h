#pragma once

#include <cstdint>
#include <string>

#include "assets/gameresource/ResourceTypes.h"

namespace GameResource {

// Constants of the resource system and the bundle file paths.
class ResourceConfig {
public:
    // Milliseconds an unreferenced bundle waits in the unload queue.
    static constexpr std::int64_t BUNDLE_TIME_OUT = 10000;
    // Length of the unload queue.
    static constexpr std::int32_t MAX_CACHE_BUNDLE_SIZE = 20;
    // Idle pooled instances over all pools before the least recently used pool is emptied.
    static constexpr std::int32_t MAX_POOL_COUNT = 1024;
    static constexpr const char* BUNDLE_SUFFIX = "assetbundle";
    static constexpr const char* PATH_DIR_NAME = "res";

    // The bundle file of an id: "<persistent data>/res/<id>.assetbundle" when exported, else the
    // file inside the installed package ("<package file>!assets/res/<id>.assetbundle" on Android,
    // "<streaming assets folder>/res/<id>.assetbundle" where the package is a folder).
    static std::string FormatPath(std::int32_t bundleId, bool exportFile);
    // The same with a file name in place of id and extension.
    static std::string FormatPath(const std::string& name, bool exportFile);
    // The frame budget in milliseconds: Low 1, BelowNormal 5, Normal 10, 3 gives 10, High 100,
    // any other value (negative ones included) 10.
    static std::int64_t GetBackLoadingTime(BackLoadingPriority priority);
};

}  // namespace GameResource
