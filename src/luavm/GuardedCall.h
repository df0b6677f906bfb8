#pragma once

#include <lua.hpp>

#include <exception>
#include <string>

namespace kiln::lua {

// Runs the body of a C function bound to Lua; a C++ failure inside it becomes the script's Lua
// error, raised only after every C++ object of the body is gone (lua_error does not unwind C++
// frames). `body` returns the number of results it pushed.
template <class F>
int GuardedCall(lua_State* L, F body) {
    int results = -1;
    {
        std::string error;
        try {
            results = body();
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (results < 0) lua_pushlstring(L, error.data(), error.size());
    }
    if (results < 0) return lua_error(L);
    return results;
}

}  // namespace kiln::lua
