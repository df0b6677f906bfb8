// Lua table "Core.Common.LuaUIEventListener".
#include "luabridge/LuaUIEventListener.h"
#include "luavm/Lua.h"

namespace Core::Common {

// Adds no members of its own; LuaBehaviour's registration is named as base to supply the shared
// ones.
void LuaUIEventListener::RegisterLua(kiln::lua::Registry& registry) {
    kiln::lua::Class<LuaUIEventListener>(registry, "Core.Common.LuaUIEventListener")
        .base<LuaBehaviour>();
}

}  // namespace Core::Common
