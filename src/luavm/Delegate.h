#pragma once

#include <memory>
#include <type_traits>

#include "luavm/DelegateCore.h"
#include "luavm/StackFwd.h"

namespace kiln::lua {

template <class Signature>
class Delegate;

// A C++ callable that calls a Lua function (with an optional self first). Two delegates of the
// same function and self compare equal, so removing one from a list works. Once its VM has
// closed a delegate is inert: calling it does nothing and returns R{}.
template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;
    explicit Delegate(std::shared_ptr<DelegateCore> core) : m_core(std::move(core)) {}
    explicit Delegate(LuaFunction function, LuaRef self = {})
        : m_core(function ? std::make_shared<DelegateCore>(std::move(function), std::move(self))
                          : nullptr) {}

    // Calls the Lua function; throws LuaError on a Lua error.
    R operator()(A... args) const {
        lua_State* L = m_core ? m_core->Function().State() : nullptr;
        if (!L) {
            if constexpr (!std::is_void_v<R>)
                return R{};
            else
                return;
        }
        StackCheck check(L);
        m_core->Function().Push(L);
        int nargs = static_cast<int>(sizeof...(A));
        if (m_core->HasSelf()) {
            m_core->Self().Push(L);
            ++nargs;
        }
        (Stack<std::decay_t<A>>::Push(L, args), ...);
        if constexpr (std::is_void_v<R>) {
            ProtectedCall(L, nargs, 0);
        } else {
            ProtectedCall(L, nargs, 1);
            R result{};
            if (Stack<R>::Is(L, -1)) result = Stack<R>::Get(L, -1);
            lua_pop(L, 1);
            return result;
        }
    }

    bool IsAlive() const { return m_core && m_core->IsAlive(); }
    explicit operator bool() const { return IsAlive(); }
    const std::shared_ptr<DelegateCore>& Core() const { return m_core; }

    bool operator==(const Delegate& other) const {
        if (!m_core || !other.m_core) return !m_core && !other.m_core;
        return *m_core == *other.m_core;
    }

private:
    std::shared_ptr<DelegateCore> m_core;
};

}  // namespace kiln::lua
