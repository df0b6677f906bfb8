/*
 * Adds one function for scripts, which reads a transform's position and returns it as three Lua
 * numbers. Bind hands the function to the VM, and the function checks its own argument on each
 * call.
 */
#include "luabridge/LuaBindEx.h"

#include "engine/Log.h"
#include "engine/Transform.h"
#include "luavm/Lua.h"
#include "luavm/engine/EngineStacks.h"

void LuaBindEx::Bind(kiln::lua::LuaState& state) {
    kiln::engine::Log::Info("LuaBindEx.Bind");
    state.AddFunction("Util.GetPosition", &LuaBindEx::Util_GetPosition);
}

int LuaBindEx::Util_GetPosition(lua_State* L) {
    using Transform = kiln::engine::Transform;
    bool fits = true;
    kiln::engine::Vector3 position;
    // A missing argument passes like nil, so a call with no arguments is answered and raises no
    // error.
    if (!lua_isnoneornil(L, 1)) {
        // Only handles of registered transforms fit; a handle of a destroyed one reads as null.
        if (kiln::lua::Stack<Transform*>::Is(L, 1)) {
            if (Transform* t = kiln::lua::Stack<Transform*>::Get(L, 1)) position = t->GetPosition();
        } else {
            fits = false;
        }
    }
    if (!fits) return luaL_error(L, "invalid arguments to method: Util.GetPosition");
    lua_pushnumber(L, position.x);
    lua_pushnumber(L, position.y);
    lua_pushnumber(L, position.z);
    return 3;
}
