#pragma once

#include <vector>

#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace Tovi::Asset {

// The sound manager, in the form the start-up needs: Init() makes its three audio objects
// ("Audio_0" music, "Audio_1" voice, "Audio_2" UI) under the object tagged "MainCamera".
// Main thread only.
class SoundManager {
public:
    // The manager, made on first use.
    static SoundManager* instance();
    // Forgets the manager; the next instance() makes a new one.
    static void ShutDown();

    // Every call makes three more audio objects; nothing without a main camera.
    void Init();

    int InitCount() const { return _initCount; }
    const std::vector<kiln::engine::Handle<kiln::engine::SceneObject>>& Sources() const {
        return _sources;
    }

private:
    static constexpr int _maxAudioCount = 3;
    int _initCount = 0;
    std::vector<kiln::engine::Handle<kiln::engine::SceneObject>> _sources;
};

}  // namespace Tovi::Asset
