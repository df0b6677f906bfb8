#pragma once

#include <memory>
#include <string>

#include "engine/SceneLoadOperation.h"

namespace Tovi::Scene {

// The world's scene change (least form: the two scene loads the scene switch uses).
class SceneManager {
public:
    // Loads a scene by name at once, in single mode; false when it is unknown.
    static bool LoadLevel(const std::string& levelName);
    // Starts an asynchronous single-mode load by name; nullptr when the scene is unknown.
    static std::shared_ptr<kiln::engine::SceneLoadOperation> LoadLevelAdditiveAsync(
        const std::string& levelName);
};

}  // namespace Tovi::Scene
