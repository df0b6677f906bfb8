/*
 * Frees memory through the engine and passes the questions about the network on to Util.
 */
#include "core/OSUtil.h"

#include "core/Util.h"
#include "engine/GC.h"
#include "engine/Resources.h"

namespace Core::Utilities {

void OSUtil::ClearMemory() {
    kiln::engine::GC::Collect();
    kiln::engine::Resources::UnloadUnusedAssets();
}

bool OSUtil::NetAvailable() {
    return Util::NetAvailable();
}

bool OSUtil::IsWifi() {
    return Util::IsWifi();
}

}  // namespace Core::Utilities
