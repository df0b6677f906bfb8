/*
 * Turns one template load into instances for a list of waiting handles. TryLoad starts the load,
 * IsDone polls it and wraps the template in a pool, and LoadDone spawns from that pool handle by
 * handle.
 */
#include "assets/gameresource/ResourceSpawnRequest.h"

#include "assets/gameresource/ResourceDataManager.h"
#include "assets/gameresource/ResourcePoolManager.h"
#include "assets/gameresource/ResourceTimeControl.h"

namespace GameResource {

ResourceSpawnRequest::ResourceSpawnRequest(std::uint64_t pathHash, std::int32_t priority)
    : RequestBase(pathHash, priority) {}

void ResourceSpawnRequest::AddSpawnHandle(std::shared_ptr<ResourceSpawnHandle> handle) {
    if (handle) m_spawnList.push_back(std::move(handle));
}

bool ResourceSpawnRequest::TryLoad() {
    m_resourceLoadHandle = ResourceDataManager::Instance()->LoadAsync(
        m_id, kiln::engine::AssetKind::Template, m_priority);
    return RequestBase::TryLoad();
}

bool ResourceSpawnRequest::IsDone() {
    // An empty load handle means the result was already taken, so asking again stays true and
    // builds no second pool.
    if (!m_resourceLoadHandle) return true;
    if (!m_resourceLoadHandle->isDone) return false;
    if (kiln::engine::Asset* asset = m_resourceLoadHandle->asset()) {
        if (kiln::engine::ObjectTemplate* tmpl = ResourcePoolManager::AsTemplate(asset, m_id))
            m_data = std::make_unique<ResourcePool>(m_id, tmpl);
    }
    m_resourceLoadHandle.reset();
    return true;
}

bool ResourceSpawnRequest::LoadDone() {
    for (const auto& handle : m_spawnList) {
        // Handles served by an earlier call are skipped, so LoadDone can resume after a timeout.
        if (handle->isInterrupt || handle->isDone) continue;
        handle->isDone = true;
        kiln::engine::SceneObject* instance = nullptr;
        if (m_data) {
            m_data->Spawn(instance);
            if (!instance) m_data->Release();  // nothing went out
        }
        handle->SetInstance(instance);
        handle->success = instance != nullptr;
        if (instance) handle->spawnID = instance->GetInstanceID();
        // Tested after a delivery, so a call serves at least one waiting handle even when the
        // budget is already spent.
        if (ResourceTimeControl::TimeOut()) return false;
    }
    return RequestBase::LoadDone();
}

}  // namespace GameResource
