// Lua registration of the scene switch (global class "SceneLoader").
#include "assets/SceneLoader.h"
#include "engine/SceneObject.h"
#include "luabridge/ShellLua.h"
#include "luavm/Lua.h"
#include "luavm/engine/EngineStacks.h"

void ShellLua::RegisterSceneLoaderLua(kiln::lua::Registry& registry) {
    using MapFn = kiln::lua::Delegate<void(int32_t)>;
    using ProgressFn = kiln::lua::Delegate<void(float)>;
    kiln::lua::Class<SceneLoader>(registry, "SceneLoader")
        .func(
            "GotoScene",
            +[](SceneLoader* loader, const std::string& level, MapFn callBack, ProgressFn progress,
                int32_t mapId) {
                SceneLoader::MapCallback done;
                if (callBack.IsAlive()) done = [callBack](int32_t id) { callBack(id); };
                SceneLoader::ProgressCallback onProgress;
                if (progress.IsAlive()) onProgress = [progress](float p) { progress(p); };
                loader->GotoScene(level, std::move(done), std::move(onProgress), mapId);
            })
        .func("CombineGO", &SceneLoader::CombineGO)
        .func("SetLightActive", &SceneLoader::SetLightActive)
        .prop("instance", &SceneLoader::instance);
}
