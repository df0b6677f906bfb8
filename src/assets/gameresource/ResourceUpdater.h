#pragma once

#include <vector>

#include "assets/gameresource/UpdaterDelegate.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace GameResource {

// The resource system's per-frame driver: a component on its own scene object
// "KilnComponent-ResourceManager", kept across scene loads. Every frame, in the late step, it
// restarts the frame's time budget and runs the registered callbacks in registration order; a
// callback registered during the pass runs in the same pass. A callback that throws is logged
// at error level and the pass goes on with the next one.
class ResourceUpdater final : public kiln::engine::Component {
public:
    static constexpr const char* kObjectName = "KilnComponent-ResourceManager";

    // The driver in use, made on first use (an active driver already in the scene is adopted);
    // null when no player runs. The first call also loads the manifest.
    static ResourceUpdater* Instance();
    // The driver in use, without making one.
    static ResourceUpdater* Existing();

    // Appends the callback unless an equal one is registered.
    void RegisterUpdater(const UpdaterDelegate& up);
    // Removes the first equal callback.
    void UnRegisterUpdater(const UpdaterDelegate& up);
    size_t UpdaterCount() const { return m_updaterDelegate.size(); }

    // One pass: what the late step runs.
    void RunPass();

protected:
    void LateUpdate() override { RunPass(); }

private:
    static kiln::engine::Handle<ResourceUpdater> ms_instance;
    std::vector<UpdaterDelegate> m_updaterDelegate;
};

}  // namespace GameResource
