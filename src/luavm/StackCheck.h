#pragma once

#include <lua.hpp>

#include <cassert>
#include <exception>

namespace kiln::lua {

// Debug guard of the Lua stack balance: at the end of the scope the stack must hold exactly
// `delta` more values than at its start. Use it only in scopes that do not raise Lua errors.
class StackCheck {
public:
    explicit StackCheck(lua_State* L, int delta = 0)
        : m_L(L), m_expected(lua_gettop(L) + delta), m_exceptions(std::uncaught_exceptions()) {}
    ~StackCheck() {
        // A C++ exception leaving the scope restores the stack elsewhere.
        if (std::uncaught_exceptions() > m_exceptions) return;
        assert(lua_gettop(m_L) == m_expected && "Lua stack unbalanced");
    }
    StackCheck(const StackCheck&) = delete;
    StackCheck& operator=(const StackCheck&) = delete;

private:
    lua_State* m_L;
    [[maybe_unused]] int m_expected;
    int m_exceptions;
};

}  // namespace kiln::lua
