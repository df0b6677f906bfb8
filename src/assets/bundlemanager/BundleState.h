#pragma once

#include <cstdint>
#include <string>

#include "assets/bundlemanager/BundleTypes.h"

namespace BundleManager {

// One bundle's entry in the bundle manifest (texts in UTF-8).
class BundleState {
public:
    std::string bundleID;
    std::uint32_t crc = 0;
    std::uint32_t compressCrc = 0;
    std::int32_t version = -1;
    std::int64_t size = -1;
    BundleLoadState loadState = BundleLoadState::UnloadOnUnloadAsset;
    BundleStorePos storePos = BundleStorePos::Building;
};

}  // namespace BundleManager
