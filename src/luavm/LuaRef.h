#pragma once

#include <lua.hpp>

#include <cassert>
#include <memory>
#include <thread>

#include "luavm/VmToken.h"

namespace kiln::lua {

// A registry reference to one Lua value of one VM. Copying makes a second reference to the
// same value. The reference is released exactly once (Release or the destructor); a release
// after the VM closed does nothing.
class LuaRef {
public:
    LuaRef() = default;
    // References the value at `index` of L's stack (nil gives an empty reference).
    LuaRef(lua_State* L, int index);
    LuaRef(const LuaRef& other);
    LuaRef(LuaRef&& other) noexcept;
    LuaRef& operator=(const LuaRef& other);
    LuaRef& operator=(LuaRef&& other) noexcept;
    ~LuaRef();

    // True while the reference holds a value and its VM is open.
    bool IsAlive() const { return m_ref != LUA_NOREF && m_token && m_token->Alive(); }
    explicit operator bool() const { return IsAlive(); }
    void Release();

    // The VM of the reference, or null once it closed or the reference is empty.
    lua_State* State() const {
        if (!IsAlive()) return nullptr;
        assert(std::this_thread::get_id() == m_token->mainThread && "Lua used off its main thread");
        return m_token->state;
    }
    // Pushes the value (nil when not alive) onto L.
    void Push(lua_State* L) const;
    // Address of the referenced object (stable while referenced); identity for equality.
    const void* Identity() const { return m_identity; }

    // Same VM and the raw-same Lua value.
    bool operator==(const LuaRef& other) const;

protected:
    std::shared_ptr<VmToken> m_token;
    int m_ref = LUA_NOREF;
    const void* m_identity = nullptr;
};

}  // namespace kiln::lua
