#include "assets/gameresource/ResourceManager.h"

#include "assets/gameresource/AssetBundleManager.h"
#include "assets/gameresource/ResourceDataManager.h"
#include "assets/gameresource/ResourceHash.h"
#include "assets/gameresource/ResourceMainfest.h"
#include "engine/Application.h"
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
        const std::string* path = HashToPath(pathHash);
        return path ? TryLoad(std::string_view(*path), type) : nullptr;
    }
    ResourceDataManager* records = ResourceDataManager::Instance();
    Asset* asset = records->Load(pathHash, type);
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
    return LoadAsync(path ? std::string_view(*path) : std::string_view(), type, priority);
}

void ResourceManager::Unload(Asset* asset) {
    if (Playing()) {
        ResourceDataManager::Instance()->Unload(asset);
        return;
    }
    if (asset && !asset->IsTemplate()) kiln::engine::Resources::UnloadAsset(asset);
}

}  // namespace GameResource
