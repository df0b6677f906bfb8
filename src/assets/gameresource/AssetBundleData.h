#pragma once

#include <cstdint>

#include "assets/gameresource/RefCountData.h"
#include "engine/AssetBundle.h"
#include "engine/Handle.h"

namespace GameResource {

// One content bundle of the bundle cache, under a reference count; its id is the bundle id. A
// record whose file did not load holds no bundle and counts like any other.
class AssetBundleData : public RefCountData {
public:
    explicit AssetBundleData(std::int32_t bundleId);

    // Loads the bundle file named by the manifest's state for the id; false when the manifest
    // does not know the bundle or the file does not load. Only a bundle whose state says
    // `canunload` (and not `preload`) may unload once unreferenced.
    bool Load();
    // Unloads a loaded bundle (with `unloadAllLoadedObjects` also the assets loaded from it) and
    // forgets it.
    void Unload(bool unloadAllLoadedObjects);
    // More than BUNDLE_TIME_OUT milliseconds since the last AddRef or Release.
    bool TimeOut() const;
    bool Unloadable() const { return m_unloadable && IsRefZero(); }
    std::int32_t GetBundleId() const { return static_cast<std::int32_t>(m_id); }
    kiln::engine::AssetBundle* GetAssetBundle() const { return m_assetBundle.Get(); }

private:
    bool m_unloadable = true;
    kiln::engine::Handle<kiln::engine::AssetBundle> m_assetBundle;
};

}  // namespace GameResource
