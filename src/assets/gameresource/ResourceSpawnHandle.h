#pragma once

#include <cstdint>

#include "assets/gameresource/ResourceHandleBase.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace GameResource {

// The handle of an asynchronous spawn. `success` tells whether an instance was delivered and
// `spawnID` is then its instance id. Reading `instance()` hands the instance over and empties
// the slot.
class ResourceSpawnHandle : public ResourceHandleBase {
public:
    // The instance, once; then null.
    kiln::engine::SceneObject* instance();
    // Despawns (destroys) the instance the slot holds, then stores the new one.
    void SetInstance(kiln::engine::SceneObject* instance);
    bool HasInstance() const { return static_cast<bool>(m_instance); }
    // Destroys an instance still in the slot and gives the handle up: a pending instance is not
    // delivered to it.
    void Clear();

    bool success = false;
    std::int32_t spawnID = 0;

private:
    kiln::engine::Handle<kiln::engine::SceneObject> m_instance;
};

}  // namespace GameResource
