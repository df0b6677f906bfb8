#include "assets/gameresource/AssetBundleManager.h"

#include <algorithm>

#include "assets/gameresource/ResourceConfig.h"
#include "assets/gameresource/ResourceMainfest.h"
#include "assets/gameresource/ResourceUpdater.h"

namespace GameResource {

namespace {
template <class F>
void ForEachDepend(std::int32_t bundleId, F&& fn) {
    for (std::int32_t id = ResourceMainfest::GetDependFirst(bundleId); id != -1;) {
        const std::int32_t d = ResourceMainfest::GetDependValue(id);
        id = ResourceMainfest::GetDependNext(id);
        fn(d);
    }
}
}  // namespace

bool AssetBundleManager::Init() {
    if (ResourceUpdater* driver = ResourceUpdater::Instance())
        driver->RegisterUpdater(UpdaterDelegate::Of<&AssetBundleManager::Update>(this));
    _LoadPreLoadBundle();
    return ResourceSingleton::Init();
}

bool AssetBundleManager::UnInit() {
    if (ResourceUpdater* driver = ResourceUpdater::Existing())
        driver->UnRegisterUpdater(UpdaterDelegate::Of<&AssetBundleManager::Update>(this));
    return ResourceSingleton::UnInit();
}

void AssetBundleManager::Update() {
    _UpdateCacheBundeList(false);
}

AssetBundleData* AssetBundleManager::Record(std::int32_t id) {
    auto found = m_assetBundleDict.find(id);
    return found == m_assetBundleDict.end() ? nullptr : found->second.get();
}

const AssetBundleData* AssetBundleManager::Find(std::int32_t bundleId) const {
    auto found = m_assetBundleDict.find(bundleId);
    return found == m_assetBundleDict.end() ? nullptr : found->second.get();
}

AssetBundleData* AssetBundleManager::_LoadAssetBundleData(std::int32_t id) {
    AssetBundleData* record = Record(id);
    if (!record) {
        auto made = std::make_unique<AssetBundleData>(id);
        made->Load();  // a failed load leaves a record without bundle
        record = made.get();
        m_assetBundleDict.emplace(id, std::move(made));
    }
    record->AddRef();
    return record;
}

kiln::engine::AssetBundle* AssetBundleManager::Load(std::uint64_t hashID) {
    const std::int32_t id = ResourceMainfest::GetBundleID(hashID);
    if (id == -1) return nullptr;
    ForEachDepend(id, [this](std::int32_t d) { _LoadAssetBundleData(d); });
    return _LoadAssetBundleData(id)->GetAssetBundle();
}

void AssetBundleManager::Unload(std::uint64_t hashID) {
    const std::int32_t id = ResourceMainfest::GetBundleID(hashID);
    if (id == -1) return;
    AssetBundleData* own = Record(id);
    if (!own) return;
    ForEachDepend(id, [this](std::int32_t d) {
        if (AssetBundleData* dep = Record(d)) dep->Release();
    });
    own->Release();
    if (own->Unloadable()) _UnloadBundleData(own);
}

void AssetBundleManager::_UnloadBundleData(AssetBundleData* record) {
    if (!record || !record->Unloadable()) return;
    const std::int32_t id = record->GetBundleId();
    if (std::find(m_cacheUnloadBundle.begin(), m_cacheUnloadBundle.end(), id) !=
        m_cacheUnloadBundle.end())
        return;
    if (static_cast<std::int32_t>(m_cacheUnloadBundle.size()) >=
        ResourceConfig::MAX_CACHE_BUNDLE_SIZE) {
        // The temporary reference keeps this record out of the forced step.
        record->AddRef();
        _UpdateCacheBundeList(true);
        record->Release();
    }
    m_cacheUnloadBundle.push_back(id);
}

void AssetBundleManager::_UpdateCacheBundeList(bool force) {
    if (m_cacheUnloadBundle.empty()) return;
    const std::int32_t id = m_cacheUnloadBundle.front();
    AssetBundleData* record = Record(id);
    if (!record || !record->Unloadable()) {
        m_cacheUnloadBundle.pop_front();
        return;
    }
    if (force || record->TimeOut()) {
        m_cacheUnloadBundle.pop_front();
        RemoveRecord(id);
    }
}

void AssetBundleManager::RemoveRecord(std::int32_t id) {
    auto found = m_assetBundleDict.find(id);
    if (found == m_assetBundleDict.end()) return;
    found->second->Unload(false);
    m_assetBundleDict.erase(found);
}

void AssetBundleManager::_UnloadUnloadingAssetBundle(bool all) {
    if (m_assetBundleDict.empty()) return;
    std::vector<std::int32_t> ids;
    for (const auto& [id, record] : m_assetBundleDict)
        if (all || record->Unloadable()) ids.push_back(id);
    for (std::int32_t id : ids) RemoveRecord(id);
}

void AssetBundleManager::_UpdateBundleRef(std::int32_t id, bool addRef) {
    auto change = [&](std::int32_t which) {
        if (AssetBundleData* r = Record(which)) addRef ? r->AddRef() : r->Release();
    };
    change(id);
    ForEachDepend(id, change);
}

void AssetBundleManager::_UpdateBundleDataRef(AssetBundleData* record, bool addRef) {
    if (record) addRef ? record->AddRef() : record->Release();
}

void AssetBundleManager::UnloadUnusedAssets(const std::vector<std::uint64_t>& resHashs) {
    for (std::uint64_t h : resHashs) {
        const std::int32_t id = ResourceMainfest::GetBundleID(h);
        if (id != -1) _UpdateBundleRef(id, true);
    }
    _UnloadUnloadingAssetBundle(false);
    for (std::uint64_t h : resHashs) {
        const std::int32_t id = ResourceMainfest::GetBundleID(h);
        if (id != -1) _UpdateBundleRef(id, false);
    }
}

void AssetBundleManager::ReloadAssetBundle() {
    _UnloadUnloadingAssetBundle(true);
    ResourceMainfest::ReloadMainfest();
    _LoadPreLoadBundle();
}

void AssetBundleManager::_LoadPreLoadBundle() {
    // A copy: a manifest source may change the list while bundles load.
    const std::vector<BundleState> list = ResourceMainfest::GetPreloadBundleList();
    for (const BundleState& state : list) _LoadAssetBundleData(state.bundleId);
}

}  // namespace GameResource
