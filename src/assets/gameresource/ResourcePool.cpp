/*
 * Hands out, parks and destroys copies of one template. Spawn takes from the front of the idle
 * list and Despawn adds to its back, while the reference count follows the instances that are out.
 * The results of both tell the caller whether the idle list changed length, which lets it keep a
 * total over many pools.
 */
#include "assets/gameresource/ResourcePool.h"

#include "assets/gameresource/ResourceDataManager.h"
#include "engine/Application.h"
#include "engine/Instantiator.h"

namespace GameResource {

using kiln::engine::SceneObject;

ResourcePool::ResourcePool(std::uint64_t pathHash, kiln::engine::ObjectTemplate* asset)
    : RefCountData(pathHash),
      m_asset(asset ? asset->GetHandle<kiln::engine::ObjectTemplate>()
                    : kiln::engine::Handle<kiln::engine::ObjectTemplate>()) {}

SceneObject* ResourcePool::MakeInstance() const {
    kiln::engine::ObjectTemplate* tmpl = m_asset.Get();
    if (!tmpl) return nullptr;
    SceneObject* copy = kiln::engine::Instantiator::Instantiate(tmpl, nullptr);
    if (copy) copy->SetName(tmpl->GetName());
    return copy;
}

bool ResourcePool::Spawn(SceneObject*& instance) {
    AddRef();
    if (m_objectList.empty()) {
        instance = MakeInstance();
        return false;
    }
    instance = m_objectList.front().Get();
    m_objectList.pop_front();
    // A parked instance that something else destroyed is replaced by a new copy.
    if (!instance) instance = MakeInstance();
    // True even when the parked instance was dead and had to be replaced: an idle entry was used
    // up, so the caller's total must drop by one.
    return true;
}

bool ResourcePool::Despawn(SceneObject* instance, DespawnType type) {
    if (!instance) return false;
    Release();
    if (type == DespawnType::Inactive || type == DespawnType::Invisible) {
        m_objectList.push_back(instance->GetHandle<SceneObject>());
        return true;
    }
    DestroyInstance(instance);
    return false;
}

void ResourcePool::Clear(bool unloadAsset) {
    for (auto& idle : m_objectList) DestroyInstance(idle.Get());
    m_objectList.clear();
    if (unloadAsset) {
        if (kiln::engine::ObjectTemplate* tmpl = m_asset.Get())
            ResourceDataManager::Instance()->Unload(tmpl);
        // Without the reset a second Clear(true) could give the same reference back twice.
        m_asset.Reset();
    }
}

void ResourcePool::Merge(ResourcePool& other) {
    MergeRefCount(other);
    // The idle instances must move before Clear, which would destroy them; after the splice it
    // only returns the other pool's template reference.
    m_objectList.splice(m_objectList.end(), other.m_objectList);
    other.Clear(true);
}

void ResourcePool::DestroyInstance(SceneObject* instance) {
    if (!instance || instance->IsDestroyed()) return;
    if (kiln::engine::Application::IsPlaying())
        kiln::engine::Object::Destroy(instance);
    else
        kiln::engine::Object::DestroyImmediate(instance);
}

}  // namespace GameResource
