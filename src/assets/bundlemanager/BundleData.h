#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/bundlemanager/BundleTypes.h"

namespace BundleManager {

// A bundle's build description: its name, parent, content type, load state, size, the assets it
// includes and the bundles below it. The manifest does not write it.
class BundleData {
public:
    std::string name;
    std::string parent;
    BundleType type = BundleType::None;
    BundleLoadState loadState = BundleLoadState::UnloadOnUnloadAsset;
    std::int32_t size = 0;
    std::vector<std::string> includs;
    std::vector<std::string> children;
};

}  // namespace BundleManager
