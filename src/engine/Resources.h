#pragma once

#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/AssetBundleRequest.h"
#include "engine/AsyncOperation.h"

namespace kiln::engine {

/// The package's built-in resources: the folder "<package>/resources" (docs/package-format.md).
///
/// A resource path is a relative path with '/' ("MAIN/config", "Prefabs/Others/Light"). It is
/// looked up first in the bundle "resources/resources.kiln3d", whose assets are named by their
/// paths (ASCII case ignored), and then as a plain file: "<path>.png", ".jpg" or ".jpeg" gives a
/// texture, "<path>.txt", ".bytes", ".json", ".lua", ".xml" or ".csv" a text asset. The same
/// path and kind give the same object while it lives. A path that is absolute, has a ".."
/// part, a '\\' or a NUL is refused (error logged). A missing resource gives nullptr silently.
class Resources {
public:
    static constexpr const char* kFolder = "resources";
    static constexpr const char* kBundleFile = "resources.kiln3d";

    /// The resource at `path`, of any kind (bundle assets first, then plain files).
    static Asset* Load(const std::string& path);
    static Asset* Load(const std::string& path, AssetKind kind);
    template <class T>
    static T* Load(const std::string& path) {
        return static_cast<T*>(Load(path, T::kKind));
    }
    /// The same load, finished in a later frame; higher priorities finish first.
    static std::shared_ptr<AssetBundleRequest> LoadAsync(const std::string& path, AssetKind kind,
                                                         int priority = 0);

    /// Destroys a loaded asset (its handles turn null). Templates are refused (error logged):
    /// scene objects may still be made from them, so they go only with their bundle.
    static void UnloadAsset(Asset* asset);
    /// Frees what can be made again: decoded texture pixels, and the records of resources that
    /// are gone. Counted; the operation is done at once.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    static int UnloadUnusedAssetsCount();

    /// Forgets the opened resources bundle, the cache and the count; destroys every bundle and
    /// asset (a new `Player` starts with none).
    static void Reset();
};

}  // namespace kiln::engine
