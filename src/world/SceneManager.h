#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/SceneLoadOperation.h"

namespace Tovi::Scene {

// Not used by any member; kept for the scripts' and tools' view of the game's phases.
enum class SceneState { Init = 0, Longin = 1, Game = 2 };

// The shell's half of a map change, which goes through the game server: GotoScene remembers the
// target map and the callbacks and asks the scripts to send the request
// ("GameSceneManager.IReqGotoScene"); when the scripts report the server's answer
// (LuaOnRsp0x0302), the map's terrain grid is loaded, then the scene loader switches to the
// map's scene and calls back with the map id when it is ready. Also the scripts' two plain
// scene loads and the switch of the shared light. Main thread only.
class SceneManager {
public:
    using AfterCallback = std::function<void(int32_t)>;
    using BeforeCallback = std::function<void()>;
    using ProgressCallback = std::function<void(float)>;

    SceneManager() = default;
    // The one coordinator, made on first use.
    static SceneManager* GetIns();

    // Stores `map` as the scene id and the callbacks (the before-callback is never called),
    // then calls "GameSceneManager.IReqGotoScene"(id, ln, tf). Nothing is loaded yet.
    void GotoScene(const std::string& id, int32_t ln, const std::string& map,
                   BeforeCallback beforeCallBack, AfterCallback callBack,
                   ProgressCallback onProgress, int32_t tf);
    // The server's answer: stores tsi as the map id and map as the scene id, loads the map's
    // grid and starts the scene loader with the stored callbacks, which are then cleared.
    // Throws std::invalid_argument (after the grid was loaded, before the scene load, with the
    // callbacks kept) when tsi is not a decimal int32, and std::runtime_error when no scene
    // loader exists.
    void LuaOnRsp0x0302(const std::string& tsi, const std::string& map);
    // Shows or hides the shared directional light (through the scene loader).
    void SetLightActive(bool active);
    // Does nothing.
    void InitGameScene() {}

    const std::string& curMapSceneId() const { return _curMapSceneId; }
    const std::string& curMapId() const { return _curMapId; }
    bool HasPendingCallbacks() const {
        return afterSceneChangeCallback || beforeSceneChangeCallback || onSceneChangeProgress;
    }

    // Loads a scene by name at once, in single mode; false when it is unknown.
    static bool LoadLevel(const std::string& levelName);
    // Starts an asynchronous single-mode load by name; nullptr when the scene is unknown.
    static std::shared_ptr<kiln::engine::SceneLoadOperation> LoadLevelAdditiveAsync(
        const std::string& levelName);

    // Back to the start state (no map, no callbacks); for the game's restart and for tests.
    void Reset();

private:
    void InitScene();

    std::string _curMapId;
    std::string _curMapSceneId;
    AfterCallback afterSceneChangeCallback;
    BeforeCallback beforeSceneChangeCallback;
    ProgressCallback onSceneChangeProgress;
};

}  // namespace Tovi::Scene
