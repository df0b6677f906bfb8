#pragma once

#include <vector>

#include "engine/Asset.h"
#include "engine/AsyncOperation.h"
#include "engine/Handle.h"

namespace kiln::engine {

/// An asynchronous asset load from a loaded bundle or from the built-in resources. Done in a
/// later frame than the one that asked; `GetAsset` is then the asset, or null when there was
/// none of that name and kind (or it could not be read, or its bundle was unloaded first).
/// Loads of higher priority finish first within a frame.
class AssetBundleRequest : public AsyncOperation {
public:
    explicit AssetBundleRequest(int priority = 0) : m_priority(priority) {}

    int Priority() const { return m_priority; }
    /// The (first) asset, or nullptr.
    Asset* GetAsset() const;
    /// Every asset of a load of all assets, in table order (destroyed ones left out).
    std::vector<Asset*> GetAllAssets() const;

    /// Ends the operation (the loader calls this on the main thread).
    void Finish(const std::vector<Asset*>& assets);

private:
    int m_priority;
    std::vector<Handle<Asset>> m_assets;
};

}  // namespace kiln::engine
