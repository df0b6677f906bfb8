/*
 * Routes resource operations by play mode: to the asset records, pools and bundle cache while
 * playing, else to the engine's own load and destroy calls. Path and hash overloads call each
 * other: while playing a path becomes a hash, outside play a hash becomes its registered path, and
 * the overload reached that way does the work. In play mode a reference taken by a load goes back
 * through Unload, and a spawned instance through Despawn. The two sweeps share one routine and
 * differ only in how many pools they drop.
 */
#include "assets/gameresource/ResourceManager.h"

#include "assets/gameresource/AssetBundleManager.h"
#include "assets/gameresource/ResourceDataManager.h"
#include "assets/gameresource/ResourceHash.h"
#include "assets/gameresource/ResourceMainfest.h"
#include "assets/gameresource/ResourcePoolManager.h"
#include "engine/Application.h"
#include "engine/Instantiator.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"

namespace GameResource {

using kiln::engine::Application;
using kiln::engine::Asset;
using kiln::engine::AssetKind;

namespace {
bool Playing() {
    return Application::IsPlaying();
}
}  // namespace

std::uint64_t ResourceManager::PathToHash(std::string_view path) {
    return ResourceMainfest::GetPathHash(path);
}

const std::string* ResourceManager::HashToPath(std::uint64_t pathHash) {
    return ResourceMainfest::GetHashPath(pathHash);
}

bool ResourceManager::IsBundleExist(std::string_view path) {
    if (!Playing()) return false;
    // Hashes directly and not through PathToHash, so that asking does not register the path.
    return ResourceMainfest::IsAssetBundleResource(ResourceHash::FNVHashForPath(path));
}

kiln::engine::AssetBundle* ResourceManager::LoadAssetBundle(std::string_view path) {
    if (!Playing() || path.empty()) return nullptr;
    return AssetBundleManager::Instance()->Load(ResourceHash::FNVHashForPath(path));
}

void ResourceManager::UnloadAssetBundle(std::string_view path) {
    if (!Playing() || path.empty()) return;
    AssetBundleManager::Instance()->Unload(ResourceHash::FNVHashForPath(path));
}

void ResourceManager::ReloadAssetBundle() {
    if (!Playing()) return;
    AssetBundleManager::Instance()->ReloadAssetBundle();
}

Asset* ResourceManager::TryLoad(std::string_view path, AssetKind type) {
    if (Playing()) return TryLoad(PathToHash(path), type);
    return kiln::engine::Resources::Load(std::string(path), type);
}

Asset* ResourceManager::TryLoad(std::uint64_t pathHash, AssetKind type) {
    if (!Playing()) {
        // Works only for a path that was hashed through GetPathHash before; an unknown hash gives
        // null.
        const std::string* path = HashToPath(pathHash);
        return path ? TryLoad(std::string_view(*path), type) : nullptr;
    }
    ResourceDataManager* records = ResourceDataManager::Instance();
    Asset* asset = records->Load(pathHash, type);
    // The typed TryLoad applies a static_cast without a check, so an asset of another kind must
    // not get out. For example, a record holding a Texture2D that is asked for as a TextAsset ends
    // here as null.
    if (asset && asset->Kind() != type) {
        // The load took a reference for a caller who gets nothing: give it back.
        records->Unload(asset);
        return nullptr;
    }
    return asset;
}

std::shared_ptr<ResourceLoadHandle> ResourceManager::LoadAsync(std::string_view path,
                                                               AssetKind type,
                                                               std::int32_t priority) {
    if (Playing()) return LoadAsync(PathToHash(path), type, priority);
    // The load finishes before the handle is returned, so code that waits on isDone works
    // unchanged in this mode; priority has no effect.
    auto handle = std::make_shared<ResourceLoadHandle>();
    handle->isDone = true;
    handle->progress = 1.0f;
    handle->SetAsset(kiln::engine::Resources::Load(std::string(path), type));
    return handle;
}

std::shared_ptr<ResourceLoadHandle> ResourceManager::LoadAsync(std::uint64_t pathHash,
                                                               AssetKind type,
                                                               std::int32_t priority) {
    if (Playing()) return ResourceDataManager::Instance()->LoadAsync(pathHash, type, priority);
    const std::string* path = HashToPath(pathHash);
    // An unknown hash becomes an empty path, so the caller still gets a finished handle and not a
    // null pointer.
    return LoadAsync(path ? std::string_view(*path) : std::string_view(), type, priority);
}

void ResourceManager::Unload(Asset* asset) {
    if (Playing()) {
        ResourceDataManager::Instance()->Unload(asset);
        return;
    }
    if (asset && !asset->IsTemplate()) kiln::engine::Resources::UnloadAsset(asset);
}

kiln::engine::SceneObject* ResourceManager::Spawn(std::string_view path) {
    if (Playing()) return Spawn(PathToHash(path));
    auto* tmpl = TryLoad<kiln::engine::ObjectTemplate>(path);
    return tmpl ? kiln::engine::Instantiator::Instantiate(tmpl, nullptr) : nullptr;
}

kiln::engine::SceneObject* ResourceManager::Spawn(std::uint64_t pathHash) {
    if (Playing()) return ResourcePoolManager::Instance()->Spawn(pathHash);
    const std::string* path = HashToPath(pathHash);
    return path ? Spawn(std::string_view(*path)) : nullptr;
}

std::shared_ptr<ResourceSpawnHandle> ResourceManager::SpawnAsync(std::string_view path,
                                                                 std::int32_t priority) {
    if (Playing()) return SpawnAsync(PathToHash(path), priority);
    auto handle = std::make_shared<ResourceSpawnHandle>();
    handle->isDone = true;
    handle->progress = 1.0f;
    handle->SetInstance(Spawn(path));
    return handle;
}

std::shared_ptr<ResourceSpawnHandle> ResourceManager::SpawnAsync(std::uint64_t pathHash,
                                                                 std::int32_t priority) {
    if (Playing()) return ResourcePoolManager::Instance()->SpawnAsync(pathHash, priority);
    const std::string* path = HashToPath(pathHash);
    // As in LoadAsync, an unknown hash goes on as an empty path and still yields a finished
    // handle.
    return SpawnAsync(path ? std::string_view(*path) : std::string_view(), priority);
}

void ResourceManager::Despawn(kiln::engine::SceneObject* instance, DespawnType despawnType) {
    if (Playing()) {
        ResourcePoolManager::Instance()->Despawn(instance, despawnType);
        return;
    }
    // Nothing is parked outside play mode, so despawnType is ignored.
    if (instance && !instance->IsDestroyed()) kiln::engine::Object::DestroyImmediate(instance);
}

namespace {
// The order matters. A pool holds a reference on its template's record, so pools go first to let
// that record become unreferenced. The bundle step is given the paths of the records that remain,
// so it must follow the record step, or bundles needed only by records about to go would be kept.
// The engine's sweep comes last, when the references held by the earlier layers have been dropped.
void Sweep(bool allPools) {
    if (!Playing()) return;
    ResourcePoolManager* pools = ResourcePoolManager::Instance();
    allPools ? pools->ClearPool() : pools->UnloadUnusedPool();
    ResourceDataManager* records = ResourceDataManager::Instance();
    records->UnloadUnusedAssets();
    AssetBundleManager::Instance()->UnloadUnusedAssets(records->GetResourcePathList());
    kiln::engine::Resources::UnloadUnusedAssets();
}
}  // namespace

void ResourceManager::UnloadUnusedAssets() {
    Sweep(false);
}

void ResourceManager::ClearAssets() {
    Sweep(true);
}

}  // namespace GameResource
