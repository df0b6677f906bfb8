#include "world/SceneManager.h"

#include "engine/Scenes.h"

namespace Tovi::Scene {

bool SceneManager::LoadLevel(const std::string& levelName) {
    return kiln::engine::Scenes::LoadScene(levelName, kiln::engine::LoadSceneMode::Single);
}

std::shared_ptr<kiln::engine::SceneLoadOperation> SceneManager::LoadLevelAdditiveAsync(
    const std::string& levelName) {
    // Single mode despite the name: the loaded level replaces what was loaded before.
    return kiln::engine::Scenes::LoadSceneAsync(levelName, kiln::engine::LoadSceneMode::Single);
}

}  // namespace Tovi::Scene
