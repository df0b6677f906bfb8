/*
 * Serves assets by path hash from a table of counted records. `Load` fills the table at once,
 * while `LoadAsync` queues a request whose completion comes back through `_OnRequestDone`; both
 * routes store through `_AddResourceData`. A second map leads from the engine's instance id back
 * to the hash, which is how `Unload` finds a record from the bare asset. Giving references back
 * only lowers counts; records leave the table in `UnloadUnusedAssets`. The loader advances only
 * when the updater calls `RunLoader`, so `Init` has to register it before asynchronous loads can
 * finish.
 */
#include "assets/gameresource/ResourceDataManager.h"

#include "assets/gameresource/AssetBundleManager.h"
#include "assets/gameresource/ResourceMainfest.h"
#include "assets/gameresource/ResourceUpdater.h"
#include "engine/Resources.h"

namespace GameResource {

using kiln::engine::Asset;
using kiln::engine::AssetKind;

ResourceDataManager::ResourceDataManager() : m_loader(std::make_unique<Loader>()) {}

bool ResourceDataManager::Init() {
    if (ResourceUpdater* driver = ResourceUpdater::Instance())
        driver->RegisterUpdater(UpdaterDelegate::Of<&ResourceDataManager::RunLoader>(this));
    return ResourceSingleton::Init();
}

bool ResourceDataManager::UnInit() {
    // The delegate must name the same method and object as in `Init`. It is withdrawn before the
    // loader is destroyed.
    if (ResourceUpdater* driver = ResourceUpdater::Existing())
        driver->UnRegisterUpdater(UpdaterDelegate::Of<&ResourceDataManager::RunLoader>(this));
    m_loader.reset();
    return ResourceSingleton::UnInit();
}

void ResourceDataManager::RunLoader() {
    if (m_loader) m_loader->Update();
}

const ResourceData* ResourceDataManager::Find(std::uint64_t pathHash) const {
    auto found = m_pathHash2Data.find(pathHash);
    return found == m_pathHash2Data.end() ? nullptr : found->second.get();
}

Asset* ResourceDataManager::Load(std::uint64_t pathHash, AssetKind type) {
    if (auto found = m_pathHash2Data.find(pathHash); found != m_pathHash2Data.end()) {
        // A hit takes a reference for the caller whatever kind was asked for; the record keeps the
        // kind of its first load.
        found->second->AddRef();
        return found->second->GetAsset();
    }
    Asset* asset = nullptr;
    if (ResourceMainfest::IsAssetBundleResource(pathHash)) {
        AssetBundleManager* bundles = AssetBundleManager::Instance();
        kiln::engine::AssetBundle* bundle = bundles->Load(pathHash);
        const std::string* name = ResourceMainfest::GetPathName(pathHash);
        // The asset is loaded synchronously, so the bundle's references are needed only for the
        // length of this block.
        if (bundle && name && !name->empty()) asset = bundle->LoadAsset(*name, type);
        // The references the bundle load took go back whether or not a bundle came.
        bundles->Unload(pathHash);
    }
    // Reached both for paths outside the bundles and for bundle paths that gave no asset, so the
    // engine's own resources act as the fallback.
    if (!asset) {
        const std::string* path = ResourceMainfest::GetHashPath(pathHash);
        if (path && !path->empty()) asset = kiln::engine::Resources::Load(*path, type);
    }
    if (!asset) return nullptr;
    auto record = std::make_unique<ResourceData>(pathHash, type, asset);
    // A new record starts at count 0; this is the caller's reference, and without it the next
    // sweep would drop the record.
    record->AddRef();
    _AddResourceData(std::move(record));
    return asset;
}

void ResourceDataManager::_AddResourceData(std::unique_ptr<ResourceData> record) {
    if (!record) return;
    if (auto found = m_pathHash2Data.find(record->Id()); found != m_pathHash2Data.end()) {
        // A synchronous load can make the record while a request for the same hash is still
        // running. If that load left count 1 and the request delivered to two handles, the kept
        // record ends at 3 and the request's own record is discarded.
        found->second->MergeRefCount(*record);
        return;
    }
    if (Asset* asset = record->GetAsset())
        m_assetID2PathHash[asset->GetInstanceID()] = record->Id();
    // Read before the record is moved into the map.
    const std::uint64_t id = record->Id();
    m_pathHash2Data.emplace(id, std::move(record));
}

std::shared_ptr<ResourceLoadHandle> ResourceDataManager::LoadAsync(std::uint64_t pathHash,
                                                                   AssetKind type,
                                                                   std::int32_t priority) {
    auto handle = std::make_shared<ResourceLoadHandle>();
    if (auto found = m_pathHash2Data.find(pathHash); found != m_pathHash2Data.end()) {
        found->second->AddRef();
        // The handle is complete on return, with its reference already taken, so no request is
        // queued.
        handle->isDone = true;
        handle->SetAsset(found->second->GetAsset());
        return handle;
    }
    std::shared_ptr<ResourceLoadRequest> request = m_loader->TryGetRequest(pathHash);
    if (!request) {
        request = std::make_shared<ResourceLoadRequest>(pathHash, type, priority);
        // Subscribed only when the request is created: callers who join later add a handle, not a
        // second callback, so the record is added once. The captured `this` must outlive the
        // request's completion.
        request->SubscribeLoadDone(
            [this](RequestBase<ResourceData>& done) { _OnRequestDone(done); });
        m_loader->PushRequst(request);
    }
    // Joining callers share the first caller's kind and priority. Each handle gets its own
    // reference on delivery.
    request->AddLoadHandle(handle);
    return handle;
}

void ResourceDataManager::_OnRequestDone(RequestBase<ResourceData>& request) {
    // No product means that the load found nothing; no record is made, and a later load of the
    // hash tries again.
    if (std::unique_ptr<ResourceData> record = request.TakeAsset())
        _AddResourceData(std::move(record));
}

void ResourceDataManager::Unload(Asset* asset) {
    if (!asset) return;
    auto id = m_assetID2PathHash.find(asset->GetInstanceID());
    if (id == m_assetID2PathHash.end()) return;
    // The instance id entry stays behind when a sweep removes the record, so the hash may lead to
    // nothing.
    if (auto found = m_pathHash2Data.find(id->second); found != m_pathHash2Data.end())
        found->second->Release();
}

void ResourceDataManager::UnloadUnusedAssets() {
    // Erasing yields the following iterator, which keeps the walk valid while records are removed.
    for (auto it = m_pathHash2Data.begin(); it != m_pathHash2Data.end();)
        it = it->second->IsRefZero() ? m_pathHash2Data.erase(it) : std::next(it);
}

const std::vector<std::uint64_t>& ResourceDataManager::GetResourcePathList() {
    m_tempPathList.clear();
    for (const auto& [hash, record] : m_pathHash2Data) m_tempPathList.push_back(hash);
    return m_tempPathList;
}

}  // namespace GameResource
