#include "luavm/LuaRef.h"

#include <cassert>

#include "luavm/LuaState.h"

namespace kiln::lua {

LuaRef::LuaRef(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return;
    m_token = LuaState::TokenOf(L);
    if (!m_token) return;
    m_identity = lua_topointer(L, index);
    lua_pushvalue(L, index);
    m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

LuaRef::LuaRef(const LuaRef& other) {
    *this = other;
}

LuaRef::LuaRef(LuaRef&& other) noexcept {
    *this = std::move(other);
}

LuaRef& LuaRef::operator=(const LuaRef& other) {
    if (this == &other) return *this;
    Release();
    if (!other.IsAlive()) return *this;
    lua_State* L = other.m_token->state;
    lua_rawgeti(L, LUA_REGISTRYINDEX, other.m_ref);
    m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    m_token = other.m_token;
    m_identity = other.m_identity;
    return *this;
}

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept {
    if (this == &other) return *this;
    Release();
    m_token = std::move(other.m_token);
    m_ref = other.m_ref;
    m_identity = other.m_identity;
    other.m_ref = LUA_NOREF;
    other.m_identity = nullptr;
    return *this;
}

LuaRef::~LuaRef() {
    Release();
}

void LuaRef::Release() {
    if (m_ref != LUA_NOREF && m_token && m_token->Alive()) {
        assert(std::this_thread::get_id() == m_token->mainThread && "Lua used off its main thread");
        luaL_unref(m_token->state, LUA_REGISTRYINDEX, m_ref);
    }
    m_ref = LUA_NOREF;
    m_token.reset();
    m_identity = nullptr;
}

void LuaRef::Push(lua_State* L) const {
    if (IsAlive())
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    else
        lua_pushnil(L);
}

bool LuaRef::operator==(const LuaRef& other) const {
    if (!IsAlive() || !other.IsAlive()) return !IsAlive() && !other.IsAlive();
    return m_token == other.m_token && m_identity == other.m_identity;
}

}  // namespace kiln::lua
