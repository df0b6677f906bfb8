/*
 * Keeps one pool per path hash and remembers which instances are out, so that an instance can be
 * returned without naming its pool. Spawn records the instance id against its hash at once,
 * SpawnAsync when its request completes. Despawn looks the id up, parks or destroys the instance,
 * and on parking moves the pool to the newest end of the recency list. m_deSpawnCount follows the
 * number of parked instances and decides when the oldest pool is emptied. Init must run before
 * SpawnAsync, since it creates the loader.
 */
#include "assets/gameresource/ResourcePoolManager.h"

#include <sstream>

#include "assets/gameresource/ResourceConfig.h"
#include "assets/gameresource/ResourceDataManager.h"
#include "assets/gameresource/ResourceUpdater.h"
#include "engine/Log.h"
#include "engine/Player.h"

namespace GameResource {

using kiln::engine::SceneObject;

namespace {
// Gives an empty handle when there is no current player; parking then leaves an instance under the
// parent it has.
kiln::engine::Handle<kiln::engine::Transform> MakeRoot(const char* name) {
    if (!kiln::engine::Player::Current()) return {};
    SceneObject* root = SceneObject::Create(name);
    if (!root) return {};
    root->KeepAcrossLoads();
    return root->GetTransform()->GetHandle<kiln::engine::Transform>();
}
}  // namespace

bool ResourcePoolManager::Init() {
    m_inactiveParent = MakeRoot(kInactiveRootName);
    if (auto* t = m_inactiveParent.Get()) t->GetSceneObject()->SetActive(false);
    m_invisibleParent = MakeRoot(kInvisibleRootName);
    // Unlike the inactive root, this one is left active and only moved far away.
    if (auto* t = m_invisibleParent.Get()) t->SetPosition({-6666.0f, -88888.0f, -6666.0f});
    m_loader = std::make_unique<Loader>();
    if (ResourceUpdater* driver = ResourceUpdater::Instance())
        driver->RegisterUpdater(UpdaterDelegate::Of<&ResourcePoolManager::RunLoader>(this));
    return ResourceSingleton::Init();
}

bool ResourcePoolManager::UnInit() {
    if (ResourceUpdater* driver = ResourceUpdater::Existing())
        driver->UnRegisterUpdater(UpdaterDelegate::Of<&ResourcePoolManager::RunLoader>(this));
    for (auto* root : {m_inactiveParent.Get(), m_invisibleParent.Get()})
        if (root) kiln::engine::Object::DestroyImmediate(root->GetSceneObject());
    return ResourceSingleton::UnInit();
}

void ResourcePoolManager::RunLoader() {
    if (m_loader) m_loader->Update();
}

kiln::engine::ObjectTemplate* ResourcePoolManager::AsTemplate(kiln::engine::Asset* asset,
                                                              std::uint64_t pathHash) {
    if (!asset) return nullptr;
    if (asset->IsTemplate()) return static_cast<kiln::engine::ObjectTemplate*>(asset);
    std::ostringstream text;
    text << "ResourcePoolManager: type error: the asset of path hash 0x" << std::hex << pathHash
         << " is " << asset->ToString() << ", not an object template";
    kiln::engine::Log::Error(text.str());
    // The load took a reference that no pool will hold. It is returned after the message is built,
    // because the text reads the asset.
    ResourceDataManager::Instance()->Unload(asset);
    return nullptr;
}

const ResourcePool* ResourcePoolManager::FindPool(std::uint64_t pathHash) const {
    auto found = m_pathHash2Pool.find(pathHash);
    return found == m_pathHash2Pool.end() ? nullptr : found->second.get();
}

bool ResourcePoolManager::IsOut(const SceneObject* instance) const {
    return instance && m_spawnID2PathHash.contains(instance->GetInstanceID());
}

std::vector<std::uint64_t> ResourcePoolManager::RecencyOrder() const {
    std::vector<std::uint64_t> out;
    for (const auto& pool : m_lruList) out.push_back(pool->Id());
    return out;
}

void ResourcePoolManager::SpawnFrom(ResourcePool& pool, SceneObject*& instance) {
    // Two counts are kept apart: the parked total drops when an idle entry was used up, and the
    // pool's own count is undone when no instance came.
    if (pool.Spawn(instance)) --m_deSpawnCount;
    if (!instance) pool.Release();  // nothing went out
}

SceneObject* ResourcePoolManager::Spawn(std::uint64_t pathHash) {
    SceneObject* instance = nullptr;
    if (auto found = m_pathHash2Pool.find(pathHash); found != m_pathHash2Pool.end()) {
        SpawnFrom(*found->second, instance);
    } else {
        kiln::engine::Asset* asset =
            ResourceDataManager::Instance()->Load(pathHash, kiln::engine::AssetKind::Template);
        kiln::engine::ObjectTemplate* tmpl = AsTemplate(asset, pathHash);
        if (!tmpl) return nullptr;
        // The new pool takes over the reference that Load took and gives it back in Clear(true).
        PoolPtr pool = _AddResourcePool(std::make_shared<ResourcePool>(pathHash, tmpl));
        SpawnFrom(*pool, instance);
    }
    if (!instance) return nullptr;
    m_spawnID2PathHash[instance->GetInstanceID()] = pathHash;
    instance->GetTransform()->SetParent(nullptr, true);
    return instance;
}

// Callers must go on with the returned pool: after a merge the one passed in has neither idle
// instances nor a template. A merge occurs, for instance, when Spawn created a pool for the hash
// while a request for it was still running.
ResourcePoolManager::PoolPtr ResourcePoolManager::_AddResourcePool(PoolPtr pool) {
    auto found = m_pathHash2Pool.find(pool->Id());
    if (found != m_pathHash2Pool.end()) {
        // Read before Merge, which empties the incoming idle list. With 5 parked in total and 2 in
        // the incoming pool, the total becomes 7.
        m_deSpawnCount += pool->GetObjectCount();
        found->second->Merge(*pool);
        return found->second;
    }
    m_pathHash2Pool.emplace(pool->Id(), pool);
    return pool;
}

std::shared_ptr<ResourceSpawnHandle> ResourcePoolManager::SpawnAsync(std::uint64_t pathHash,
                                                                     std::int32_t priority) {
    auto handle = std::make_shared<ResourceSpawnHandle>();
    // Calls for a hash already being loaded join the waiting request; the later caller's priority
    // is then not used.
    std::shared_ptr<ResourceSpawnRequest> request = m_loader->TryGetRequest(pathHash);
    if (!request) {
        request = std::make_shared<ResourceSpawnRequest>(pathHash, priority);
        request->SubscribeLoadDone(
            [this](RequestBase<ResourcePool>& done) { _OnRequestDone(done); });
        m_loader->PushRequst(request);
    }
    request->AddSpawnHandle(handle);
    return handle;
}

void ResourcePoolManager::_OnRequestDone(RequestBase<ResourcePool>& done) {
    // The cast holds because SpawnAsync subscribes this callback on a ResourceSpawnRequest.
    auto& request = static_cast<ResourceSpawnRequest&>(done);
    std::unique_ptr<ResourcePool> product = request.TakeAsset();
    if (!product) return;
    const std::uint64_t hash = request.Id();
    _AddResourcePool(PoolPtr(std::move(product)));
    for (const auto& handle : request.spawnHandleList()) {
        if (!handle->success) continue;
        if (m_spawnID2PathHash.contains(handle->spawnID))
            ResourcePool::DestroyInstance(handle->instance());
        else
            m_spawnID2PathHash[handle->spawnID] = hash;
    }
}

void ResourcePoolManager::LeaveRecency(std::uint64_t pathHash) {
    auto node = m_cacheMap.find(pathHash);
    if (node == m_cacheMap.end()) return;
    m_lruList.erase(node->second);
    m_cacheMap.erase(node);
}

void ResourcePoolManager::Despawn(SceneObject* instance, DespawnType despawnType) {
    if (!instance) return;
    auto out = m_spawnID2PathHash.find(instance->GetInstanceID());
    if (out != m_spawnID2PathHash.end()) {
        const std::uint64_t hash = out->second;
        m_spawnID2PathHash.erase(out);
        if (auto found = m_pathHash2Pool.find(hash); found != m_pathHash2Pool.end()) {
            PoolPtr pool = found->second;
            // Runs before the instance is parked, so that emptying this very pool cannot destroy
            // the instance being returned.
            _OnCacheFull();
            kiln::engine::Transform* root = nullptr;
            if (despawnType == DespawnType::Inactive) root = m_inactiveParent.Get();
            if (despawnType == DespawnType::Invisible) root = m_invisibleParent.Get();
            if (root) instance->GetTransform()->SetParent(root, false);
            if (pool->Despawn(instance, despawnType)) {
                ++m_deSpawnCount;
                // Dropping the old node first keeps the pool from standing in the list twice when
                // it moves to the newest end.
                LeaveRecency(hash);
                m_lruList.push_back(pool);
                m_cacheMap[hash] = std::prev(m_lruList.end());
            }
            return;
        }
    }
    // Reached by an instance with no entry, such as one not spawned here, or one whose pool
    // ClearPool removed.
    ResourcePool::DestroyInstance(instance);
}

// Empties at most one pool per call, the oldest, and keeps its template so that it can spawn
// again. With a limit of 10, say, a total of 10 passes; at 11, a front pool holding 4 brings it to
// 7, and the parking that follows in Despawn makes it 8.
void ResourcePoolManager::_OnCacheFull() {
    if (m_deSpawnCount <= ResourceConfig::MAX_POOL_COUNT || m_lruList.empty()) return;
    PoolPtr pool = m_lruList.front();
    m_deSpawnCount -= pool->GetObjectCount();
    pool->Clear(false);
    if (auto node = m_cacheMap.find(pool->Id());
        node != m_cacheMap.end() && node->second == m_lruList.begin())
        m_cacheMap.erase(node);
    m_lruList.pop_front();
}

void ResourcePoolManager::_ClearResourcePool(std::uint64_t pathHash) {
    auto found = m_pathHash2Pool.find(pathHash);
    if (found == m_pathHash2Pool.end()) return;
    PoolPtr pool = found->second;
    m_pathHash2Pool.erase(found);
    if (pool->GetObjectCount() > 0) {
        // Must precede Clear, which empties the idle list that is counted here.
        m_deSpawnCount -= pool->GetObjectCount();
        LeaveRecency(pathHash);
    }
    pool->Clear(true);
}

void ResourcePoolManager::UnloadUnusedPool() {
    m_clearList.clear();
    for (const auto& [hash, pool] : m_pathHash2Pool)
        if (pool->IsRefZero()) m_clearList.push_back(hash);
    // The hashes are collected first because _ClearResourcePool erases from the map, which would
    // invalidate a loop running over it.
    for (std::uint64_t hash : m_clearList) _ClearResourcePool(hash);
    m_clearList.clear();
}

// Pools with instances out go too. Clear touches only the idle ones, so those that are out stay
// alive.
void ResourcePoolManager::ClearPool() {
    m_clearList.clear();
    for (const auto& [hash, pool] : m_pathHash2Pool) m_clearList.push_back(hash);
    for (std::uint64_t hash : m_clearList) _ClearResourcePool(hash);
    m_clearList.clear();
}

}  // namespace GameResource
