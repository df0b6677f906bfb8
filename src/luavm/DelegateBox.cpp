#include "luavm/DelegateBox.h"

#include <new>

namespace kiln::lua {
namespace {

const char* const kMetaName = "kiln.delegate";

int DelegateCall(lua_State* L) {
    DelegateBox* box = DelegateBox::From(L, 1);
    if (!box || !box->core || !box->core->IsAlive()) return 0;
    const DelegateCore& core = *box->core;
    core.Function().Push(L);
    lua_replace(L, 1);
    int nargs = lua_gettop(L) - 1;
    if (core.HasSelf()) {
        core.Self().Push(L);
        lua_insert(L, 2);
        ++nargs;
    }
    lua_call(L, nargs, LUA_MULTRET);
    return lua_gettop(L);
}

int DelegateEq(lua_State* L) {
    DelegateBox* a = DelegateBox::From(L, 1);
    DelegateBox* b = DelegateBox::From(L, 2);
    bool equal = a && b && a->core && b->core && *a->core == *b->core;
    lua_pushboolean(L, equal);
    return 1;
}

int DelegateGc(lua_State* L) {
    if (DelegateBox* box = DelegateBox::From(L, 1)) {
        box->~DelegateBox();
        box->magic = 0;
    }
    return 0;
}

int DelegateToString(lua_State* L) {
    lua_pushfstring(L, "delegate: %p", lua_topointer(L, 1));
    return 1;
}

}  // namespace

void DelegateBox::Push(lua_State* L, std::shared_ptr<DelegateCore> core) {
    if (!core) {
        lua_pushnil(L);
        return;
    }
    void* memory = lua_newuserdata(L, sizeof(DelegateBox));
    auto* box = new (memory) DelegateBox();
    box->core = std::move(core);
    if (luaL_newmetatable(L, kMetaName)) {
        lua_pushcfunction(L, DelegateCall);
        lua_setfield(L, -2, "__call");
        lua_pushcfunction(L, DelegateEq);
        lua_setfield(L, -2, "__eq");
        lua_pushcfunction(L, DelegateGc);
        lua_setfield(L, -2, "__gc");
        lua_pushcfunction(L, DelegateToString);
        lua_setfield(L, -2, "__tostring");
    }
    lua_setmetatable(L, -2);
}

}  // namespace kiln::lua
