/*
 * Passes a loaded asset and its record reference from the request to one reader, through a slot
 * that is emptied on reading.
 */
#include "assets/gameresource/ResourceLoadHandle.h"

#include "assets/gameresource/ResourceManager.h"

namespace GameResource {

kiln::engine::Asset* ResourceLoadHandle::asset() {
    kiln::engine::Asset* a = m_asset.Get();
    m_asset.Reset();
    return a;
}

void ResourceLoadHandle::SetAsset(kiln::engine::Asset* asset) {
    m_asset = asset ? asset->GetHandle<kiln::engine::Asset>()
                    : kiln::engine::Handle<kiln::engine::Asset>();
}

void ResourceLoadHandle::Clear() {
    // An asset already read is no longer in the slot, so its reference is not given back twice.
    if (kiln::engine::Asset* a = m_asset.Get()) {
        ResourceManager::Unload(a);
        m_asset.Reset();
    }
    isInterrupt = true;
    isDone = false;
}

}  // namespace GameResource
