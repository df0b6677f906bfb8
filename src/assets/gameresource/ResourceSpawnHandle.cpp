/*
 * Keeps a delivered instance until it is taken, and has ResourceManager destroy one that is
 * replaced or given up while still held.
 */
#include "assets/gameresource/ResourceSpawnHandle.h"

#include "assets/gameresource/ResourceManager.h"

namespace GameResource {

using kiln::engine::SceneObject;

SceneObject* ResourceSpawnHandle::instance() {
    SceneObject* held = m_instance.Get();
    m_instance.Reset();
    return held;
}

void ResourceSpawnHandle::SetInstance(SceneObject* instance) {
    if (SceneObject* held = m_instance.Get()) ResourceManager::Despawn(held, DespawnType::Destroy);
    m_instance =
        instance ? instance->GetHandle<SceneObject>() : kiln::engine::Handle<SceneObject>();
}

void ResourceSpawnHandle::Clear() {
    if (SceneObject* held = m_instance.Get()) {
        ResourceManager::Despawn(held, DespawnType::Destroy);
        m_instance.Reset();
    }
    // A cleared handle is told apart by isInterrupt and not by isDone; the spawn request skips it
    // on that flag.
    isInterrupt = true;
    isDone = false;
}

}  // namespace GameResource
