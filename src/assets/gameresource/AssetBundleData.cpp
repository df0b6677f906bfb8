#include "assets/gameresource/AssetBundleData.h"

#include "assets/gameresource/ResourceConfig.h"
#include "assets/gameresource/ResourceMainfest.h"

namespace GameResource {

AssetBundleData::AssetBundleData(std::int32_t bundleId)
    : RefCountData(static_cast<std::uint64_t>(static_cast<std::uint32_t>(bundleId))) {}

bool AssetBundleData::Load() {
    const BundleState state = ResourceMainfest::GetBundleState(GetBundleId());
    if (state.bundleId == -1) return false;
    // A bundle may leave memory only when its state allows unloading and it is not preloaded.
    m_unloadable = state.canunload && !state.preload;
    kiln::engine::AssetBundle* bundle = kiln::engine::AssetBundle::LoadFromFile(
        ResourceConfig::FormatPath(GetBundleId(), state.exportFile));
    m_assetBundle = bundle ? bundle->GetHandle<kiln::engine::AssetBundle>()
                           : kiln::engine::Handle<kiln::engine::AssetBundle>();
    return bundle != nullptr;
}

void AssetBundleData::Unload(bool unloadAllLoadedObjects) {
    if (kiln::engine::AssetBundle* bundle = m_assetBundle.Get())
        bundle->Unload(unloadAllLoadedObjects);
    m_assetBundle.Reset();
}

bool AssetBundleData::TimeOut() const {
    return ElapsedMilliseconds() > ResourceConfig::BUNDLE_TIME_OUT;
}

}  // namespace GameResource
