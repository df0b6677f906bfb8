#pragma once

#include "luavm/LuaFunction.h"
#include "luavm/LuaRef.h"

namespace kiln::lua {

// What a delegate calls: a Lua function and, optionally, a self value passed first.
class DelegateCore {
public:
    DelegateCore(LuaFunction function, LuaRef self)
        : m_function(std::move(function)), m_self(std::move(self)) {}

    const LuaFunction& Function() const { return m_function; }
    const LuaRef& Self() const { return m_self; }
    bool HasSelf() const { return m_self.IsAlive(); }
    bool IsAlive() const { return m_function.IsAlive(); }

    // Same VM, same function and same self.
    bool operator==(const DelegateCore& other) const {
        return m_function == other.m_function && m_self == other.m_self;
    }

private:
    LuaFunction m_function;
    LuaRef m_self;
};

}  // namespace kiln::lua
