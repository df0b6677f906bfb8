// Lua table "Core.Common.LuaPanel".
#include "luabridge/LuaPanel.h"
#include "luavm/Lua.h"

namespace Core::Common {

void LuaPanel::RegisterLua(kiln::lua::Registry& registry) {
    // Naming LuaBehaviour as base lets scripts use its registered members on a panel too.
    kiln::lua::Class<LuaPanel>(registry, "Core.Common.LuaPanel")
        .base<LuaBehaviour>()
        .func("OnRecycle", &LuaPanel::OnRecycle)
        .var("canPool", &LuaPanel::canPool);
}

}  // namespace Core::Common
