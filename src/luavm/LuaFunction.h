#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include "luavm/LuaRef.h"
#include "luavm/StackCheck.h"
#include "luavm/StackFwd.h"

namespace kiln::lua {

// Calls the function below `nargs` arguments on L's stack through pcall with a traceback
// handler. On a Lua error the stack is restored and a LuaError carrying the Lua text is thrown.
void ProtectedCall(lua_State* L, int nargs, int nresults);

// A reference to a Lua function. Calls do nothing once the VM has closed. The call templates
// need the conversions of luavm/Stack.h (or luavm/Lua.h) where they are used.
class LuaFunction : public LuaRef {
public:
    using LuaRef::LuaRef;

    // Calls with the given arguments; throws LuaError on a Lua error.
    template <class... A>
    void Call(A&&... args) const {
        lua_State* L = State();
        if (!L) return;
        StackCheck check(L);
        Push(L);
        (Stack<std::decay_t<A>>::Push(L, std::forward<A>(args)), ...);
        ProtectedCall(L, static_cast<int>(sizeof...(A)), 0);
    }

    // Calls with the given arguments followed by nils up to `count` arguments in all.
    template <class... A>
    void CallPadded(int count, A&&... args) const {
        lua_State* L = State();
        if (!L) return;
        StackCheck check(L);
        Push(L);
        (Stack<std::decay_t<A>>::Push(L, std::forward<A>(args)), ...);
        int n = static_cast<int>(sizeof...(A));
        for (; n < count; ++n) lua_pushnil(L);
        ProtectedCall(L, n, 0);
    }

    // Calls and converts the first result; std::nullopt for nil, no result, a result of
    // another type, or a closed VM.
    template <class R, class... A>
    std::optional<R> Invoke(A&&... args) const {
        lua_State* L = State();
        if (!L) return std::nullopt;
        StackCheck check(L);
        Push(L);
        (Stack<std::decay_t<A>>::Push(L, std::forward<A>(args)), ...);
        ProtectedCall(L, static_cast<int>(sizeof...(A)), 1);
        std::optional<R> result;
        if (!lua_isnil(L, -1) && Stack<R>::Is(L, -1)) result = Stack<R>::Get(L, -1);
        lua_pop(L, 1);
        return result;
    }
};

}  // namespace kiln::lua
