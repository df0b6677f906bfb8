#include "luavm/LuaTable.h"

#include "luavm/StackCheck.h"

namespace kiln::lua {

std::optional<std::string> LuaTable::GetString(const std::string& field) const {
    lua_State* L = State();
    if (!L) return std::nullopt;
    StackCheck check(L);
    Push(L);
    lua_pushlstring(L, field.data(), field.size());
    lua_rawget(L, -2);
    std::optional<std::string> result;
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        result.emplace(s, len);
    }
    lua_pop(L, 2);
    return result;
}

}  // namespace kiln::lua
