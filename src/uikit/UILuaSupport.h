#pragma once

// Helpers for the toolkit's Lua tables: a handler list of a class becomes the functions
// "Add<Name>(func [, self])" and "Remove<Name>(func [, self])" on its table. A Lua function
// added twice runs twice; removal takes out the first one added with the same function (and
// self) and says whether it found one. A Lua error in a handler is logged as an exception and
// the other handlers still run.

#include <string>

#include "luavm/Lua.h"
#include "uikit/UIHandlerList.h"

namespace kiln::uikit {

namespace detail {
template <class M>
struct HandlerMember;
template <class T, class... Args>
struct HandlerMember<UIHandlerList<Args...> T::*> {
    using Delegate = kiln::lua::Delegate<void(Args...)>;
    template <auto Member>
    static void Add(T& self, Delegate d) {
        if (!d) return;
        (self.*Member).Add([d](Args... a) { d(a...); }, d);
    }
    template <auto Member>
    static bool Remove(T& self, Delegate d) {
        return (self.*Member).RemoveKey(d);
    }
};
}  // namespace detail

/// Adds "Add<name>" and "Remove<name>" for the handler list `Member` of `T`.
template <auto Member, class T>
void AddHandlerFunctions(kiln::lua::Class<T>& cls, const std::string& name) {
    using H = detail::HandlerMember<decltype(Member)>;
    cls.func("Add" + name, &H::template Add<Member>);
    cls.func("Remove" + name, &H::template Remove<Member>);
}

}  // namespace kiln::uikit
