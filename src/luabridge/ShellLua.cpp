#include "luabridge/ShellLua.h"

void ShellLua::RegisterAll(kiln::lua::Registry& registry) {
    RegisterEventManagerLua(registry);
    RegisterResourcerLua(registry);
    RegisterSceneLoaderLua(registry);
    RegisterAssetsBehaviourLua(registry);
}
