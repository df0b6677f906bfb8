#include "luavm/HandleBox.h"

#include <new>

#include "luavm/ClassInfo.h"
#include "luavm/Registry.h"

namespace kiln::lua {

HandleBox* HandleBox::PushCached(lua_State* L, const ClassInfo* cls, void* ptr) {
    Registry::PushVmTable(L, Registry::VmTable::Cache);
    lua_rawgeti(L, -1, cls->index);
    lua_pushlightuserdata(L, ptr);
    lua_rawget(L, -2);
    HandleBox* box = From(L, -1);
    // A weak handle whose object died (its address may be reused) is replaced.
    if (box && box->cls == cls && box->Object() == ptr) {
        lua_replace(L, -3);
        lua_pop(L, 1);
        return box;
    }
    lua_pop(L, 3);
    return nullptr;
}

HandleBox* HandleBox::Create(lua_State* L, const ClassInfo* cls, void* ptr,
                             std::size_t holderSize) {
    void* memory = lua_newuserdata(L, kHolderOffset + holderSize);
    auto* box = new (memory) HandleBox();
    box->cls = cls;
    box->ptr = ptr;
    Registry::PushVmTable(L, Registry::VmTable::Meta);
    lua_rawgeti(L, -1, cls->index);
    lua_setmetatable(L, -3);
    lua_pop(L, 1);
    Registry::PushVmTable(L, Registry::VmTable::Cache);
    lua_rawgeti(L, -1, cls->index);
    lua_pushlightuserdata(L, ptr);
    lua_pushvalue(L, -4);
    lua_rawset(L, -3);
    lua_pop(L, 2);
    return box;
}

}  // namespace kiln::lua
