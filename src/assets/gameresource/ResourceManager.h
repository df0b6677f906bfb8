#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "assets/gameresource/ResourceLoadHandle.h"
#include "assets/gameresource/ResourceSpawnHandle.h"
#include "assets/gameresource/ResourceTypes.h"
#include "engine/Asset.h"
#include "engine/AssetBundle.h"

namespace GameResource {

// The facade of the resource system. In play mode loads go through the asset records (and the
// bundle cache when the manifest names a bundle); outside play mode (editing tools) they read
// the engine's built-in resources directly. The typed operations take an engine asset class
// with a `kKind` (TextAsset, ObjectTemplate, Texture2D, ...). Main thread only.
class ResourceManager {
public:
    // The path's hash, registering the path.
    static std::uint64_t PathToHash(std::string_view path);
    // The registered path, or null.
    static const std::string* HashToPath(std::uint64_t pathHash);

    // Whether the manifest names a bundle for the path (false outside play mode).
    static bool IsBundleExist(std::string_view path);
    // The path's bundle, with one reference on it and each dependency; null for an empty path,
    // an unknown one, and outside play mode.
    static kiln::engine::AssetBundle* LoadAssetBundle(std::string_view path);
    static void UnloadAssetBundle(std::string_view path);
    static void ReloadAssetBundle();

    // The asset of that kind, or null. In play mode a record of another kind gives null (and its
    // reference is given back).
    static kiln::engine::Asset* TryLoad(std::string_view path, kiln::engine::AssetKind type);
    static kiln::engine::Asset* TryLoad(std::uint64_t pathHash, kiln::engine::AssetKind type);
    static std::shared_ptr<ResourceLoadHandle> LoadAsync(std::string_view path,
                                                         kiln::engine::AssetKind type,
                                                         std::int32_t priority = 0);
    static std::shared_ptr<ResourceLoadHandle> LoadAsync(std::uint64_t pathHash,
                                                         kiln::engine::AssetKind type,
                                                         std::int32_t priority = 0);
    // Gives a reference back (play mode); outside play mode unloads the asset through the engine
    // unless it is a template.
    static void Unload(kiln::engine::Asset* asset);

    // --- spawning --------------------------------------------------------------------------
    // An instance of the template at the path (pooled in play mode), or null.
    static kiln::engine::SceneObject* Spawn(std::string_view path);
    static kiln::engine::SceneObject* Spawn(std::uint64_t pathHash);
    static std::shared_ptr<ResourceSpawnHandle> SpawnAsync(std::string_view path,
                                                           std::int32_t priority = 0);
    static std::shared_ptr<ResourceSpawnHandle> SpawnAsync(std::uint64_t pathHash,
                                                           std::int32_t priority = 0);
    // Parks or destroys an instance (outside play mode: destroys it at once).
    static void Despawn(kiln::engine::SceneObject* instance,
                        DespawnType despawnType = DespawnType::Inactive);

    // --- clean-up sweeps (play mode only) ----------------------------------------------------
    // Pools with no instance out, then unreferenced asset records, then the bundles that no
    // remaining record needs, then the engine's unreferenced assets.
    static void UnloadUnusedAssets();
    // The same, clearing every pool first.
    static void ClearAssets();

    template <class T>
    static T* TryLoad(std::string_view path) {
        return static_cast<T*>(TryLoad(path, T::kKind));
    }
    template <class T>
    static T* TryLoad(std::uint64_t pathHash) {
        return static_cast<T*>(TryLoad(pathHash, T::kKind));
    }
    template <class T>
    static T* Load(std::string_view path) {
        return TryLoad<T>(path);
    }
    template <class T>
    static T* Load(std::uint64_t pathHash) {
        return TryLoad<T>(pathHash);
    }
    template <class T>
    static std::shared_ptr<ResourceLoadHandle> LoadAsync(std::string_view path,
                                                         std::int32_t priority = 0) {
        return LoadAsync(path, T::kKind, priority);
    }
    template <class T>
    static std::shared_ptr<ResourceLoadHandle> LoadAsync(std::uint64_t pathHash,
                                                         std::int32_t priority = 0) {
        return LoadAsync(pathHash, T::kKind, priority);
    }
};

}  // namespace GameResource
