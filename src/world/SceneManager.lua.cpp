// Lua registration of the scene-change coordinator ("Tovi.Scene.SceneManager") and of the load
// operation its asynchronous load hands out ("SceneLoadOperation": isDone, progress and the
// read-write allowSceneActivation).
#include "world/SceneManager.h"
#include "luabridge/ShellLua.h"
#include "luavm/Lua.h"
#include "luavm/engine/EngineStacks.h"

namespace {

// The server's map id as text: scripts pass it as a number or a text; a whole number is written
// without a fraction, so 12 and "12" are the same answer.
std::string MapIdText(double v) {
    if (v == static_cast<double>(static_cast<long long>(v)) && v > -1e18 && v < 1e18)
        return std::to_string(static_cast<long long>(v));
    return std::to_string(v);
}

}  // namespace

void ShellLua::RegisterSceneManagerLua(kiln::lua::Registry& registry) {
    using Tovi::Scene::SceneManager;
    using AfterFn = kiln::lua::Delegate<void(int32_t)>;
    using BeforeFn = kiln::lua::Delegate<void()>;
    using ProgressFn = kiln::lua::Delegate<void(float)>;
    using kiln::engine::SceneLoadOperation;
    kiln::lua::Class<SceneLoadOperation>(registry, "SceneLoadOperation")
        .prop("isDone", &SceneLoadOperation::IsDone)
        .prop("progress", &SceneLoadOperation::GetProgress)
        .prop("allowSceneActivation", &SceneLoadOperation::GetAllowSceneActivation,
              &SceneLoadOperation::SetAllowSceneActivation);
    kiln::lua::Class<SceneManager>(registry, "Tovi.Scene.SceneManager")
        .ctor<>()
        .func("GetIns", &SceneManager::GetIns)
        .func("InitGameScene", &SceneManager::InitGameScene)
        .func(
            "GotoScene",
            +[](SceneManager* m, const std::string& id, int32_t ln, const std::string& map,
                BeforeFn before, AfterFn after, ProgressFn progress, int32_t tf) {
                SceneManager::BeforeCallback b;
                if (before.IsAlive()) b = [before] { before(); };
                SceneManager::AfterCallback a;
                if (after.IsAlive()) a = [after](int32_t mapId) { after(mapId); };
                SceneManager::ProgressCallback p;
                if (progress.IsAlive()) p = [progress](float v) { progress(v); };
                m->GotoScene(id, ln, map, std::move(b), std::move(a), std::move(p), tf);
            })
        .func(
            "LuaOnRsp0x0302", +[](SceneManager* m, const std::string& tsi,
                                  const std::string& map) { m->LuaOnRsp0x0302(tsi, map); })
        .func(
            "LuaOnRsp0x0302",
            +[](SceneManager* m, double tsi, const std::string& map) {
                m->LuaOnRsp0x0302(MapIdText(tsi), map);
            })
        .func("SetLightActive", &SceneManager::SetLightActive)
        .func("LoadLevel", &SceneManager::LoadLevel)
        .func("LoadLevelAdditiveAsync", &SceneManager::LoadLevelAdditiveAsync)
        .prop("curMapSceneId", &SceneManager::curMapSceneId);
}
