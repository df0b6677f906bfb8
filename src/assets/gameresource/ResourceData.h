#pragma once

#include <cstdint>

#include "assets/gameresource/RefCountData.h"
#include "engine/Asset.h"
#include "engine/Handle.h"

namespace GameResource {

// One loaded asset under a reference count; its id is the asset's path hash, its type the kind
// the asset was asked for when the record was made.
class ResourceData : public RefCountData {
public:
    ResourceData(std::uint64_t pathHash, kiln::engine::AssetKind type, kiln::engine::Asset* asset)
        : RefCountData(pathHash),
          m_asset(asset ? asset->GetHandle<kiln::engine::Asset>()
                        : kiln::engine::Handle<kiln::engine::Asset>()),
          m_type(type) {}

    // The asset, or null once the engine destroyed it.
    kiln::engine::Asset* GetAsset() const { return m_asset.Get(); }
    kiln::engine::AssetKind GetAssetType() const { return m_type; }

private:
    kiln::engine::Handle<kiln::engine::Asset> m_asset;
    kiln::engine::AssetKind m_type;
};

}  // namespace GameResource
