/*
 * Opens bundles, keeps at most one per identity in a static registry and hands out the assets
 * inside them. Synchronous and asynchronous loads meet in Register, which checks the identity and
 * makes the object; the asynchronous ones first read on a worker and wait in LoadQueue. Asset
 * loads go through LoadEntry, whose cache of handles lets repeated loads share one object owned by
 * the asset store. Unload settles what becomes of those assets before it destroys the bundle, and
 * DoDestroy takes the bundle out of the registry.
 */
#include "engine/AssetBundle.h"

#include <chrono>
#include <future>
#include <unordered_map>

#include "engine/LoadQueue.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Player.h"
#include "engine/bundle/BundleNames.h"

namespace kiln::engine {

namespace {
// byIdentity owns the loaded bundles. The graveyard holds destroyed ones when there is no Player
// to bury them, until a later Register or UnloadAllAssetBundles clears it.
struct Registry {
    std::unordered_map<std::string, std::unique_ptr<AssetBundle>> byIdentity;
    std::vector<std::unique_ptr<Object>> graveyard;
};
Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

// Offset 0 is left out: "a.bin" stays as it is, while offset 64 gives "a.bin at offset 64".
std::string Describe(const std::string& path, std::uint64_t offset) {
    return offset ? path + " at offset " + std::to_string(offset) : path;
}

}  // namespace

// The base is built before the members, so Identity() is read while `reader` still holds the
// pointer that m_reader then takes.
AssetBundle::AssetBundle(std::shared_ptr<const BundleReader> reader, std::string where)
    : Object(reader->Identity()), m_reader(std::move(reader)), m_where(std::move(where)) {}

AssetBundle::~AssetBundle() = default;

AssetBundle* AssetBundle::Register(BundleResult<BundleReader> opened, const std::string& where,
                                   const char* operation) {
    if (!opened) {
        Log::Error(std::string("AssetBundle:") + operation + "() cannot load " + where + ": " +
                   opened.Error());
        return nullptr;
    }
    Registry& registry = GetRegistry();
    registry.graveyard.clear();
    // A copy, because the opened value is moved into the shared reader below and the identity is
    // still needed as the map key.
    const std::string identity = opened->Identity();
    // For asynchronous loads this check runs only after the reading, so of two overlapping loads
    // of one identity the first to get here wins and the other finishes with null.
    if (registry.byIdentity.count(identity)) {
        Log::Error(std::string("AssetBundle:") + operation + "() cannot load " + where +
                   ": the bundle \"" + identity + "\" is already loaded");
        return nullptr;
    }
    auto reader = std::make_shared<const BundleReader>(std::move(opened.Value()));
    std::unique_ptr<AssetBundle> bundle(new AssetBundle(std::move(reader), where));
    AssetBundle* raw = bundle.get();
    registry.byIdentity.emplace(identity, std::move(bundle));
    return raw;
}

AssetBundle* AssetBundle::LoadFromFile(const std::string& path, std::uint64_t offset) {
    KILN_ASSERT_MAIN_THREAD();
    return Register(BundleReader::OpenFile(path, offset), Describe(path, offset), "LoadFromFile");
}

AssetBundle* AssetBundle::LoadFromMemory(Bytes bytes) {
    KILN_ASSERT_MAIN_THREAD();
    return Register(BundleReader::OpenMemory(std::move(bytes)), "memory", "LoadFromMemory");
}

namespace {
// registerFn comes in as a pointer because Register is private: the member functions can take its
// address, this free function cannot.
std::shared_ptr<AssetBundleCreateRequest> StartAsync(
    std::function<BundleResult<BundleReader>()> open, std::string where,
    AssetBundle* (*registerFn)(BundleResult<BundleReader>, const std::string&, const char*),
    const char* operation) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    // The explicit async policy matters: a deferred task would never report ready to the
    // zero-length wait below, and the request would stay unfinished. The future sits in a
    // shared_ptr because it cannot be copied, while a lambda holding the pointer can.
    auto read = std::make_shared<std::future<BundleResult<BundleReader>>>(
        std::async(std::launch::async, std::move(open)));
    request->SetProgress(0.1f);
    LoadQueue::Add([request, read, where = std::move(where), registerFn, operation] {
        // A zero wait only polls, so the frame is not held up. False means the read is still going
        // on; true follows once the request is finished.
        if (read->wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        request->Finish(registerFn(read->get(), where, operation));
        return true;
    });
    return request;
}
}  // namespace

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path,
                                                                         std::uint64_t offset) {
    KILN_ASSERT_MAIN_THREAD();
    return StartAsync([path, offset] { return BundleReader::OpenFile(path, offset); },
                      Describe(path, offset), &AssetBundle::Register, "LoadFromFileAsync");
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(Bytes bytes) {
    KILN_ASSERT_MAIN_THREAD();
    // Shared so that copying the callable does not copy the bytes. They are moved out when it
    // runs, so it is good for one run.
    auto shared = std::make_shared<Bytes>(std::move(bytes));
    return StartAsync([shared] { return BundleReader::OpenMemory(std::move(*shared)); }, "memory",
                      &AssetBundle::Register, "LoadFromMemoryAsync");
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<AssetBundle*> out;
    for (auto& [id, bundle] : GetRegistry().byIdentity) out.push_back(bundle.get());
    return out;
}

AssetBundle* AssetBundle::FindLoaded(const std::string& identity) {
    auto& map = GetRegistry().byIdentity;
    auto it = map.find(identity);
    return it == map.end() ? nullptr : it->second.get();
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Walks a separate list, as unloading erases from byIdentity.
    for (AssetBundle* b : GetAllLoadedAssetBundles()) b->Unload(unloadAllObjects);
    GetRegistry().graveyard.clear();
}

AssetBundle* AssetBundle::FindSceneBundle(const std::string& sceneName) {
    // The map has no order, so if two loaded scene bundles hold the same scene name, either may be
    // returned.
    for (auto& [id, bundle] : GetRegistry().byIdentity)
        if (bundle->IsStreamedSceneAssetBundle() &&
            bundle->m_reader->FindAsset(sceneName, AssetKind::Scene))
            return bundle.get();
    return nullptr;
}

bool AssetBundle::Contains(const std::string& name) const {
    return m_reader->FindAsset(name) != nullptr;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    return m_reader->IsSceneBundle() ? std::vector<std::string>{} : m_reader->AssetNames();
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    return m_reader->SceneNames();
}

Asset* AssetBundle::LoadEntry(const BundleEntry& entry) {
    // The kind is part of the key, so a texture and a material both named "rock" are cached apart.
    auto key = std::make_pair(entry.kind, BundleNames::Fold(entry.name));
    auto found = m_loaded.find(key);
    // The handle of a destroyed asset tests false, and the asset is then read afresh as a new
    // object.
    if (found != m_loaded.end() && found->second) return found->second.Get();
    std::string error;
    std::unique_ptr<Asset> made = Asset::Read(*m_reader, entry, error);
    // A failure is not cached, so asking again reads and logs again.
    if (!made) {
        Log::Error("AssetBundle:LoadAsset() " + m_where + ": " + error);
        return nullptr;
    }
    made->m_bundleId = GetInstanceID();
    Asset* asset = Asset::Adopt(std::move(made));
    // Assignment replaces a null handle left by a destroyed asset; emplace would keep the old one.
    m_loaded[key] = Handle<Asset>(asset);
    return asset;
}

Asset* AssetBundle::LoadAsset(const std::string& name) {
    KILN_ASSERT_MAIN_THREAD();
    if (IsDestroyed()) return nullptr;
    const BundleEntry* entry = m_reader->FindAsset(name);
    if (!entry || entry->kind == AssetKind::Scene) return nullptr;
    return LoadEntry(*entry);
}

Asset* AssetBundle::LoadAsset(const std::string& name, AssetKind kind) {
    KILN_ASSERT_MAIN_THREAD();
    if (IsDestroyed() || kind == AssetKind::Scene) return nullptr;
    const BundleEntry* entry = m_reader->FindAsset(name, kind);
    return entry ? LoadEntry(*entry) : nullptr;
}

std::vector<Asset*> AssetBundle::LoadAllAssets(AssetKind kind) {
    std::vector<Asset*> out;
    if (IsDestroyed()) return out;
    for (const BundleEntry& e : m_reader->Entries())
        if (e.kind == kind && kind != AssetKind::Scene)
            if (Asset* a = LoadEntry(e)) out.push_back(a);
    return out;
}

std::vector<Asset*> AssetBundle::LoadAllAssets() {
    std::vector<Asset*> out;
    if (IsDestroyed()) return out;
    for (const BundleEntry& e : m_reader->Entries())
        if (e.kind != AssetKind::Scene)
            if (Asset* a = LoadEntry(e)) out.push_back(a);
    return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& name,
                                                                AssetKind kind, int priority) {
    auto request = std::make_shared<AssetBundleRequest>(priority);
    // A handle instead of `this`: if the bundle is unloaded before the queue gets here, self is
    // null and the request still finishes, without an asset.
    auto self = GetHandle<AssetBundle>();
    LoadQueue::Add(
        [request, self, name, kind] {
            Asset* asset = self ? self->LoadAsset(name, kind) : nullptr;
            request->Finish({asset});
            return true;
        },
        priority);
    return request;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(AssetKind kind, int priority) {
    auto request = std::make_shared<AssetBundleRequest>(priority);
    auto self = GetHandle<AssetBundle>();
    LoadQueue::Add(
        [request, self, kind] {
            request->Finish(self ? self->LoadAllAssets(kind) : std::vector<Asset*>{});
            return true;
        },
        priority);
    return request;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    KILN_ASSERT_MAIN_THREAD();
    if (IsDestroyed() || IsBeingDestroyed()) return;
    // Assets destroyed earlier have null handles and are passed over. Release is used because it
    // destroys templates too.
    for (auto& [key, handle] : m_loaded) {
        if (!handle) continue;
        if (unloadAllLoadedObjects)
            Asset::Release(handle.Get());
        else
            handle->m_bundleId = 0;
    }
    // Emptied before DestroyNow, so the loop in DoDestroy finds nothing left to detach.
    m_loaded.clear();
    DestroyNow();
}

void AssetBundle::DoDestroy() {
    // Destroyed without Unload: the assets stay, as with Unload(false).
    for (auto& [key, handle] : m_loaded)
        if (handle) handle->m_bundleId = 0;
    m_loaded.clear();
    Registry& registry = GetRegistry();
    auto it = registry.byIdentity.find(Identity());
    // An object that is not the registered holder of its identity leaves the map alone.
    if (it == registry.byIdentity.end() || it->second.get() != this) return;
    std::unique_ptr<Object> owned = std::move(it->second);
    // The identity is free from here on, so the same bundle can be loaded again while the old
    // object awaits deletion.
    registry.byIdentity.erase(it);
    if (Player* player = Player::Current())
        player->Bury(std::move(owned));
    else
        registry.graveyard.push_back(std::move(owned));
}

}  // namespace kiln::engine
