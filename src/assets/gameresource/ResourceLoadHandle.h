#pragma once

#include "assets/gameresource/ResourceHandleBase.h"
#include "engine/Asset.h"
#include "engine/Handle.h"

namespace GameResource {

// The handle of an asynchronous asset load. A delivered asset holds one reference on its
// record; reading `asset()` hands the asset and that reference to the reader (who gives it back
// with ResourceManager::Unload) and empties the slot.
class ResourceLoadHandle : public ResourceHandleBase {
public:
    // The asset, once; then null.
    kiln::engine::Asset* asset();
    void SetAsset(kiln::engine::Asset* asset);
    // Whether the slot holds an asset (without taking it).
    bool HasAsset() const { return static_cast<bool>(m_asset); }
    // Gives back an asset still in the slot, and gives the handle up: a pending result is not
    // delivered to it.
    void Clear();

private:
    kiln::engine::Handle<kiln::engine::Asset> m_asset;
};

}  // namespace GameResource
