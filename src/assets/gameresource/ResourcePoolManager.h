#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "assets/gameresource/RequestLoader.h"
#include "assets/gameresource/ResourcePool.h"
#include "assets/gameresource/ResourceSingleton.h"
#include "assets/gameresource/ResourceSpawnHandle.h"
#include "assets/gameresource/ResourceSpawnRequest.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace GameResource {

// Instance pools by template path hash. A synchronous spawn hands out the oldest idle instance
// before it makes a new one; despawned instances are parked under two hidden roots
// ("KilnComponent-InactivePool", deactivated, and "KilnComponent-InvisiblePool", far away);
// when more than MAX_POOL_COUNT instances are idle over all pools, the least recently
// despawned-into pool is emptied. Asynchronous spawns go through spawn requests under the
// frame's budget. Main thread only.
class ResourcePoolManager final : public ResourceSingleton<ResourcePoolManager> {
public:
    using Loader = RequestLoader<ResourceSpawnRequest, ResourcePool>;
    static constexpr const char* kInactiveRootName = "KilnComponent-InactivePool";
    static constexpr const char* kInvisibleRootName = "KilnComponent-InvisiblePool";

    bool Init() override;
    bool UnInit() override;

    // An instance of the template (detached to the scene root), or null.
    kiln::engine::SceneObject* Spawn(std::uint64_t pathHash);
    std::shared_ptr<ResourceSpawnHandle> SpawnAsync(std::uint64_t pathHash, std::int32_t priority);
    // Parks or destroys an instance that is out; any other instance is destroyed.
    void Despawn(kiln::engine::SceneObject* instance, DespawnType despawnType);
    // Clears the pools with no instance out, giving their templates back.
    void UnloadUnusedPool();
    // Clears every pool.
    void ClearPool();

    // The asset as a template; for any other asset the type error is logged, the record's
    // reference given back, and null returned.
    static kiln::engine::ObjectTemplate* AsTemplate(kiln::engine::Asset* asset,
                                                    std::uint64_t pathHash);

    // Inspection.
    const ResourcePool* FindPool(std::uint64_t pathHash) const;
    std::int32_t IdleCount() const { return m_deSpawnCount; }
    bool IsOut(const kiln::engine::SceneObject* instance) const;
    kiln::engine::Transform* InactiveRoot() const { return m_inactiveParent.Get(); }
    kiln::engine::Transform* InvisibleRoot() const { return m_invisibleParent.Get(); }
    // Pool hashes in recency order, least recent first.
    std::vector<std::uint64_t> RecencyOrder() const;
    Loader* GetLoader() const { return m_loader.get(); }

private:
    friend class ResourceSingleton<ResourcePoolManager>;
    ResourcePoolManager() = default;

    using PoolPtr = std::shared_ptr<ResourcePool>;
    PoolPtr _AddResourcePool(PoolPtr pool);
    void _OnRequestDone(RequestBase<ResourcePool>& request);
    void _OnCacheFull();
    void _ClearResourcePool(std::uint64_t pathHash);
    void SpawnFrom(ResourcePool& pool, kiln::engine::SceneObject*& instance);
    void LeaveRecency(std::uint64_t pathHash);
    void RunLoader();

    kiln::engine::Handle<kiln::engine::Transform> m_inactiveParent;
    kiln::engine::Handle<kiln::engine::Transform> m_invisibleParent;
    std::vector<std::uint64_t> m_clearList;
    std::unordered_map<std::int32_t, std::uint64_t> m_spawnID2PathHash;
    std::map<std::uint64_t, PoolPtr> m_pathHash2Pool;
    std::unique_ptr<Loader> m_loader;
    std::list<PoolPtr> m_lruList;
    std::unordered_map<std::uint64_t, std::list<PoolPtr>::iterator> m_cacheMap;
    std::int32_t m_deSpawnCount = 0;
};

}  // namespace GameResource
