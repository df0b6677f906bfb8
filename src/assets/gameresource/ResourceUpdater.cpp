/*
 * Finds or creates the one driver component and runs its callback list under a shared time budget.
 * Instance() first trusts its stored handle, then searches the scene, and creates an object only
 * when both give nothing.
 */
#include "assets/gameresource/ResourceUpdater.h"

#include <algorithm>
#include <exception>
#include <string>

#include "assets/gameresource/ResourceMainfest.h"
#include "assets/gameresource/ResourceTimeControl.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"

namespace GameResource {

using kiln::engine::Handle;
using kiln::engine::SceneObject;

Handle<ResourceUpdater> ResourceUpdater::ms_instance;

ResourceUpdater* ResourceUpdater::Existing() {
    return ms_instance.Get();
}

ResourceUpdater* ResourceUpdater::Instance() {
    if (ResourceUpdater* live = ms_instance.Get()) return live;
    if (!kiln::engine::Player::Current()) return nullptr;
    ResourceUpdater* found = kiln::engine::Scenes::FindObjectOfType<ResourceUpdater>();
    if (!found) {
        SceneObject* object = SceneObject::Create(kObjectName);
        if (object) found = object->AddComponent<ResourceUpdater>();
    }
    if (!found) return nullptr;
    // Runs whenever a driver is newly adopted or made, not on calls that find the stored one. The
    // handle is stored afterwards, so Existing() does not yet report this driver while the
    // manifest loads.
    ResourceMainfest::LoadMainfest();
    ms_instance = found->GetHandle<ResourceUpdater>();
    found->GetSceneObject()->KeepAcrossLoads();
    return found;
}

void ResourceUpdater::RegisterUpdater(const UpdaterDelegate& up) {
    if (std::find(m_updaterDelegate.begin(), m_updaterDelegate.end(), up) !=
        m_updaterDelegate.end())
        return;
    m_updaterDelegate.push_back(up);
}

void ResourceUpdater::UnRegisterUpdater(const UpdaterDelegate& up) {
    auto found = std::find(m_updaterDelegate.begin(), m_updaterDelegate.end(), up);
    if (found != m_updaterDelegate.end()) m_updaterDelegate.erase(found);
}

void ResourceUpdater::RunPass() {
    // Restarted once for the whole pass, so time spent by an early callback is missing from the
    // budget of the later ones.
    ResourceTimeControl::Reset();
    // The index and the size are read anew each turn, because a callback that registers another
    // may reallocate the vector and invalidate iterators.
    for (size_t i = 0; i < m_updaterDelegate.size(); ++i) {
        // A copy: the callback may change the list.
        const UpdaterDelegate up = m_updaterDelegate[i];
        try {
            up();
        } catch (const std::exception& e) {
            kiln::engine::Log::Error(std::string("ResourceUpdater: a per-frame callback failed: ") +
                                     e.what());
        } catch (...) {
            kiln::engine::Log::Error("ResourceUpdater: a per-frame callback failed: unknown error");
        }
    }
}

}  // namespace GameResource
