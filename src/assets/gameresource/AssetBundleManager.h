#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "assets/gameresource/AssetBundleData.h"
#include "assets/gameresource/ResourceSingleton.h"

namespace GameResource {

// The reference-counted cache of content bundles, keyed by bundle id, with a delayed-unload
// queue: a bundle whose last reference goes waits in the queue (at most MAX_CACHE_BUNDLE_SIZE
// ids, oldest first) until BUNDLE_TIME_OUT milliseconds pass without a new reference, and the
// queue step unloads at most one bundle a frame. Bundles unload keeping the assets loaded from
// them. Main thread only.
class AssetBundleManager final : public ResourceSingleton<AssetBundleManager> {
public:
    // Registers the per-frame step with the driver and loads the preload bundles.
    bool Init() override;
    bool UnInit() override;
    // The queue step (one entry at most).
    void Update();

    // The bundle of the asset (null when the manifest names none or its file did not load);
    // takes one reference on the bundle and on each of its direct dependencies.
    kiln::engine::AssetBundle* Load(std::uint64_t hashID);
    // Gives those references back; an unreferenced bundle that may unload joins the queue.
    void Unload(std::uint64_t hashID);
    // Unloads every unreferenced bundle but those that hold the listed assets (and their
    // dependencies).
    void UnloadUnusedAssets(const std::vector<std::uint64_t>& resHashs);
    // Unloads every bundle whatever its count, reloads the manifest and the preload bundles.
    void ReloadAssetBundle();

    // Inspection.
    const AssetBundleData* Find(std::int32_t bundleId) const;
    const std::list<std::int32_t>& UnloadQueue() const { return m_cacheUnloadBundle; }
    size_t RecordCount() const { return m_assetBundleDict.size(); }

    // A present record's reference, added or given back (nothing in the cache calls it).
    void _UpdateBundleDataRef(AssetBundleData* record, bool addRef);

private:
    friend class ResourceSingleton<AssetBundleManager>;
    AssetBundleManager() = default;

    AssetBundleData* Record(std::int32_t id);
    AssetBundleData* _LoadAssetBundleData(std::int32_t id);
    void _UnloadBundleData(AssetBundleData* record);
    void _UpdateCacheBundeList(bool force);
    void _UnloadUnloadingAssetBundle(bool all);
    void _UpdateBundleRef(std::int32_t id, bool addRef);
    void _LoadPreLoadBundle();
    void RemoveRecord(std::int32_t id);

    std::list<std::int32_t> m_cacheUnloadBundle;
    std::map<std::int32_t, std::unique_ptr<AssetBundleData>> m_assetBundleDict;
};

}  // namespace GameResource
