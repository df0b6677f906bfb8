#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "assets/gameresource/RequestBase.h"
#include "assets/gameresource/ResourceLoadHandle.h"
#include "assets/gameresource/ResourcePool.h"
#include "assets/gameresource/ResourceSpawnHandle.h"

namespace GameResource {

// One asynchronous spawn of a template, shared by every handle that asked while it runs: it
// loads the template asynchronously, makes a pool of it, and hands each waiting handle a new
// instance, as many a frame as the budget allows.
class ResourceSpawnRequest : public RequestBase<ResourcePool> {
public:
    ResourceSpawnRequest(std::uint64_t pathHash, std::int32_t priority);

    const std::list<std::shared_ptr<ResourceSpawnHandle>>& spawnHandleList() const {
        return m_spawnList;
    }
    // Appends a handle (a null one is ignored).
    void AddSpawnHandle(std::shared_ptr<ResourceSpawnHandle> handle);

    bool TryLoad() override;
    bool IsDone() override;
    bool LoadDone() override;

private:
    std::shared_ptr<ResourceLoadHandle> m_resourceLoadHandle;
    std::list<std::shared_ptr<ResourceSpawnHandle>> m_spawnList;
};

}  // namespace GameResource
