/*
 * Runs a map change in two steps joined by stored members: GotoScene saves the callbacks and calls
 * the scripts, and LuaOnRsp0x0302 later feeds InitScene, which consumes them. Only one request is
 * remembered, so a second GotoScene before the answer replaces the callbacks of the first.
 */
#include "world/SceneManager.h"

#include <charconv>
#include <stdexcept>

#include "assets/SceneLoader.h"
#include "engine/Scenes.h"
#include "luabridge/LuaClientTovi.h"
#include "world/terrain/MapTerrain.h"

namespace Tovi::Scene {

SceneManager* SceneManager::GetIns() {
    static SceneManager instance;
    return &instance;
}

void SceneManager::GotoScene(const std::string& id, int32_t ln, const std::string& map,
                             BeforeCallback beforeCallBack, AfterCallback callBack,
                             ProgressCallback onProgress, int32_t tf) {
    // Everything is stored before the script call, so an answer arriving within that call would
    // already find it.
    _curMapSceneId = map;
    beforeSceneChangeCallback = std::move(beforeCallBack);
    afterSceneChangeCallback = std::move(callBack);
    onSceneChangeProgress = std::move(onProgress);
    LuaClientTovi::CallLuaFunction("GameSceneManager.IReqGotoScene",
                                   {id, static_cast<double>(ln), static_cast<double>(tf)});
}

void SceneManager::LuaOnRsp0x0302(const std::string& tsi, const std::string& map) {
    _curMapId = tsi;
    // The answer's scene id replaces the one GotoScene stored, and this is the one that gets
    // loaded.
    _curMapSceneId = map;
    InitScene();
}

void SceneManager::InitScene() {
    MapTerrain::GetInstance()->InitTerrain(_curMapSceneId);
    int32_t mapId = 0;
    const char* first = _curMapId.data();
    const char* last = first + _curMapId.size();
    // std::from_chars accepts a minus sign but no plus, so "+12" is read from the '1' and gives
    // 12.
    if (first != last && *first == '+') ++first;  // a leading plus sign is a decimal too
    const auto [end, ec] = std::from_chars(first, last, mapId);
    // The end check rejects trailing text such as "12a", and ec reports a value beyond int32 such
    // as "2147483648".
    if (_curMapId.empty() || ec != std::errc() || end != last)
        throw std::invalid_argument("SceneManager.LuaOnRsp0x0302: map id \"" + _curMapId +
                                    "\" is not a decimal int32");
    SceneLoader* loader = SceneLoader::instance();
    if (loader == nullptr)
        throw std::runtime_error("SceneManager.LuaOnRsp0x0302: no scene loader to switch to " +
                                 _curMapSceneId);
    loader->GotoScene(_curMapSceneId, afterSceneChangeCallback, onSceneChangeProgress, mapId);
    // A throw above skips these lines, and HasPendingCallbacks then stays true.
    afterSceneChangeCallback = nullptr;
    beforeSceneChangeCallback = nullptr;
    onSceneChangeProgress = nullptr;
}

void SceneManager::SetLightActive(bool active) {
    // Without a loader the request is dropped silently, whereas InitScene throws.
    if (SceneLoader* loader = SceneLoader::instance()) loader->SetLightActive(active);
}

// An answer that arrives after this still loads its scene, but with empty callbacks.
void SceneManager::Reset() {
    _curMapId.clear();
    _curMapSceneId.clear();
    afterSceneChangeCallback = nullptr;
    beforeSceneChangeCallback = nullptr;
    onSceneChangeProgress = nullptr;
}

bool SceneManager::LoadLevel(const std::string& levelName) {
    return kiln::engine::Scenes::LoadScene(levelName, kiln::engine::LoadSceneMode::Single);
}

std::shared_ptr<kiln::engine::SceneLoadOperation> SceneManager::LoadLevelAdditiveAsync(
    const std::string& levelName) {
    // Single mode despite the name: the loaded level replaces what was loaded before.
    return kiln::engine::Scenes::LoadSceneAsync(levelName, kiln::engine::LoadSceneMode::Single);
}

}  // namespace Tovi::Scene
