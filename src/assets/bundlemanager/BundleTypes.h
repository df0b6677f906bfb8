#pragma once

#include <cstdint>

namespace BundleManager {

// How a bundle stays in memory once loaded.
enum class BundleLoadState : std::int32_t {
    Preload = 0,
    NerverUnload = 1,
    UnloadOnUnloadAsset = 2,
    UnloadImmediately = 3,
};

// Where a bundle file lies.
enum class BundleStorePos : std::int32_t {
    StreamingAssets = 0,
    PersistentDataPath = 1,
    Building = 2
};

// What a bundle holds.
enum class BundleType : std::int32_t {
    None = 0,
    Script = 1,
    Shader = 2,
    Font = 3,
    Texture = 4,
    Material = 5,
    Animation = 6,
    Controller = 7,
    FBX = 8,
    TextAsset = 9,
    ObjectTemplate = 10,
    KilnMap = 11,
};

}  // namespace BundleManager
