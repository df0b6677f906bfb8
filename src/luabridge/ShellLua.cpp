#include "luabridge/ShellLua.h"

#include "net/TcpGameClientForLua.h"
#include "update/UpdateLua.h"

void ShellLua::RegisterAll(kiln::lua::Registry& registry) {
    RegisterEventManagerLua(registry);
    RegisterResourcerLua(registry);
    RegisterSceneLoaderLua(registry);
    RegisterAssetsBehaviourLua(registry);
    RegisterMapTerrainLua(registry);
    RegisterSceneManagerLua(registry);
    Core::UpdateLua::RegisterUpdateLua(registry);
    RegisterTcpGameClientForLua(registry);
}
