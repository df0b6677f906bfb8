/*
 * Owns a single manager in a static slot and attaches its audio objects to the main camera.
 * ShutDown destroys the manager, so pointers obtained earlier from instance() must not be used
 * after it.
 */
#include "world/SoundManager.h"

#include <memory>
#include <string>

namespace Tovi::Asset {

namespace {
std::unique_ptr<SoundManager>& Slot() {
    static std::unique_ptr<SoundManager> slot;
    return slot;
}
}  // namespace

SoundManager* SoundManager::instance() {
    if (!Slot()) Slot() = std::make_unique<SoundManager>();
    return Slot().get();
}

void SoundManager::ShutDown() {
    Slot().reset();
}

void SoundManager::Init() {
    // Counted before the camera lookup, so calls that create nothing count too.
    ++_initCount;
    kiln::engine::SceneObject* camera = kiln::engine::SceneObject::FindWithTag("MainCamera");
    if (camera == nullptr) return;
    // Drops only the handles; objects from an earlier call are not destroyed here.
    _sources.clear();
    for (int i = 0; i < _maxAudioCount; ++i) {
        auto* audio = kiln::engine::SceneObject::Create("Audio_" + std::to_string(i));
        audio->GetTransform()->SetParent(camera->GetTransform(), false);
        audio->SetLayer(camera->GetLayer());
        _sources.push_back(audio->GetHandle<kiln::engine::SceneObject>());
    }
}

}  // namespace Tovi::Asset
