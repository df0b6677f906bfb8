#pragma once

#include <lua.hpp>

namespace kiln::lua {
class LuaState;
}

// The hand-written addition to the shell's registered classes: `Util.GetPosition`.
class LuaBindEx {
public:
    // Writes "LuaBindEx.Bind" to the engine log and adds "GetPosition" to the global class
    // table `Util` of `state` (creating the table when it is missing).
    static void Bind(kiln::lua::LuaState& state);

    // Lua: Util.GetPosition(transform) -> x, y, z of the transform's world position; nil or a
    // destroyed transform gives 0, 0, 0; any other argument raises a Lua error.
    static int Util_GetPosition(lua_State* L);
};
