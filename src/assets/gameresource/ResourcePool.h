#pragma once

#include <cstdint>
#include <list>

#include "assets/gameresource/RefCountData.h"
#include "assets/gameresource/ResourceTypes.h"
#include "engine/Handle.h"
#include "engine/ObjectTemplate.h"
#include "engine/SceneObject.h"

namespace GameResource {

// The instances of one object template: its id is the template's path hash, its count the
// number of its instances that are out, its idle list the parked instances (oldest despawned
// first). The template holds one reference on its asset record.
class ResourcePool : public RefCountData {
public:
    ResourcePool(std::uint64_t pathHash, kiln::engine::ObjectTemplate* asset);

    // Counts one instance out and gives it: the oldest idle one (true), or a new copy of the
    // template named exactly like it (false; null without template).
    bool Spawn(kiln::engine::SceneObject*& instance);
    std::int32_t GetObjectCount() const { return static_cast<std::int32_t>(m_objectList.size()); }
    // Counts the instance back in; Inactive and Invisible park it (true), Destroy destroys it.
    bool Despawn(kiln::engine::SceneObject* instance, DespawnType type);
    // Destroys the idle instances; with `unloadAsset` also gives the template's reference back.
    void Clear(bool unloadAsset);
    // Takes over the other pool's count and idle instances; the other gives its template back.
    void Merge(ResourcePool& other);

    kiln::engine::ObjectTemplate* GetTemplate() const { return m_asset.Get(); }

    // Destroys an instance: at the end of the frame in play mode, at once outside.
    static void DestroyInstance(kiln::engine::SceneObject* instance);

private:
    kiln::engine::SceneObject* MakeInstance() const;

    kiln::engine::Handle<kiln::engine::ObjectTemplate> m_asset;
    std::list<kiln::engine::Handle<kiln::engine::SceneObject>> m_objectList;
};

}  // namespace GameResource
