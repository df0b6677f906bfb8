#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Asset.h"
#include "engine/AssetBundleCreateRequest.h"
#include "engine/AssetBundleRequest.h"
#include "engine/Handle.h"
#include "engine/Object.h"
#include "engine/bundle/BundleReader.h"

namespace kiln::engine {

/// A loaded content bundle (file format: docs/bundle-format.md).
///
/// Loading reads the bundle's header and asset table; assets are read when asked for, and an
/// asset asked for twice is the same object while it lives. One bundle of an identity can be
/// loaded at a time: loading another with the identity of a loaded one fails (error logged,
/// null result). A damaged or truncated bundle is an error, never a crash.
///
/// `Unload(false)` unloads the bundle and keeps the assets loaded from it usable;
/// `Unload(true)` destroys them too (their handles turn null; scene objects made from its
/// templates stay). A scene bundle holds scenes only: while it is loaded, `Scenes` can load its
/// scenes by name.
///
/// Asynchronous loads finish through the frame loop: the file or memory is read and checked on
/// a worker thread, the bundle object is made on the main thread at the start of a later frame.
/// Main thread only (but for that worker).
class AssetBundle final : public Object {
public:
    using Bytes = std::vector<std::uint8_t>;

    /// The bundle in a file that starts at byte `offset` (a disguise layer may come first);
    /// nullptr (error logged) when it cannot be read or its identity is already loaded.
    static AssetBundle* LoadFromFile(const std::string& path, std::uint64_t offset = 0);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path,
                                                                       std::uint64_t offset = 0);
    /// The bundle in memory (the bytes are kept by the bundle).
    static AssetBundle* LoadFromMemory(Bytes bytes);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(Bytes bytes);

    /// Every loaded bundle, in no particular order.
    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    /// The loaded bundle of that identity, or nullptr.
    static AssetBundle* FindLoaded(const std::string& identity);
    static void UnloadAllAssetBundles(bool unloadAllObjects);
    /// The loaded scene bundle holding a scene of that name (ASCII case ignored), or nullptr.
    static AssetBundle* FindSceneBundle(const std::string& sceneName);

    const std::string& Identity() const { return m_reader->Identity(); }
    const std::vector<std::string>& Dependencies() const { return m_reader->Dependencies(); }
    bool IsStreamedSceneAssetBundle() const { return m_reader->IsSceneBundle(); }
    /// Whether an asset (or, in a scene bundle, a scene) of that name is in the bundle.
    bool Contains(const std::string& name) const;
    std::vector<std::string> GetAllAssetNames() const;
    std::vector<std::string> GetAllScenePaths() const;

    /// The asset of that name (of any kind: the first in table order), or nullptr. A payload
    /// that fails its check logs an error and gives nullptr.
    Asset* LoadAsset(const std::string& name);
    Asset* LoadAsset(const std::string& name, AssetKind kind);
    template <class T>
    T* LoadAsset(const std::string& name) {
        return static_cast<T*>(LoadAsset(name, T::kKind));
    }
    /// Every asset of the kind, in table order (damaged ones left out, errors logged).
    std::vector<Asset*> LoadAllAssets(AssetKind kind);
    /// Every asset of the bundle, in table order.
    std::vector<Asset*> LoadAllAssets();
    /// The same loads, finished in a later frame; higher priorities finish first.
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& name, AssetKind kind,
                                                       int priority = 0);
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(AssetKind kind, int priority = 0);

    /// Unloads the bundle (this object is destroyed). With `unloadAllLoadedObjects` the assets
    /// loaded from it are destroyed too; without, they stay and belong to no bundle.
    void Unload(bool unloadAllLoadedObjects);

    /// The reader, for scene loads that outlive the bundle object.
    std::shared_ptr<const BundleReader> Reader() const { return m_reader; }

    ~AssetBundle() override;

protected:
    void DoDestroy() override;

private:
    AssetBundle(std::shared_ptr<const BundleReader> reader, std::string where);
    /// Makes and registers the bundle; nullptr (error logged) when the identity is taken.
    static AssetBundle* Register(BundleResult<BundleReader> opened, const std::string& where,
                                 const char* operation);
    Asset* LoadEntry(const BundleEntry& entry);

    std::shared_ptr<const BundleReader> m_reader;
    std::string m_where;
    std::map<std::pair<AssetKind, std::string>, Handle<Asset>> m_loaded;
};

}  // namespace kiln::engine
