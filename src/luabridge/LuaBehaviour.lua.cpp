// Lua table "Core.Common.LuaBehaviour" ("__eq" and "__tostring" come with every engine kind).
#include "luabridge/LuaBehaviour.h"
#include "luavm/Lua.h"

namespace Core::Common {

void LuaBehaviour::RegisterLua(kiln::lua::Registry& registry) {
    kiln::lua::Class<LuaBehaviour>(registry, "Core.Common.LuaBehaviour")
        .base<kiln::engine::Component>()
        .func("RegisterDelegate", &LuaBehaviour::RegisterDelegate)
        .func("RemoveDelegate", &LuaBehaviour::RemoveDelegate)
        .func("OnApplicationQuit", &LuaBehaviour::OnApplicationQuit);
}

}  // namespace Core::Common
