// "LuaStringBuffer": reflection metadata only; the scripts hold its objects without a table.
#include "luabridge/LuaStringBuffer.h"
#include "luavm/Lua.h"

void LuaStringBuffer::RegisterLua(kiln::lua::Registry& registry) {
    kiln::lua::Class<LuaStringBuffer>(registry, "LuaStringBuffer")
        .reflectOnly()
        .var("buffer", &LuaStringBuffer::buffer);
}
