#pragma once

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "luavm/ParamType.h"

namespace kiln::lua {

// One callable form of a registered method or constructor. `invoke` converts the arguments
// from the stack (already matched), calls the member and pushes its result; it returns the
// number of results and may throw C++ exceptions, which the dispatcher turns into Lua errors.
struct Overload {
    using Invoker = int (*)(lua_State* L, const Overload& self, void* object);

    Invoker invoke = nullptr;
    // A dispatcher specialised for this overload, used while it is the only one of its name.
    // Upvalue 1 is the OverloadSet.
    lua_CFunction direct = nullptr;
    // Static members only: a dispatcher that calls `function` (upvalue 1, a light userdata)
    // without going through the overload set (upvalue 2, read only to raise the error).
    lua_CFunction staticDirect = nullptr;
    void* function = nullptr;
    int count = 0;                     // params.size()
    std::vector<ParamType> params;     // includes the object itself first for instance members
    std::vector<std::uint16_t> masks;  // ParamType::Mask of each parameter (set by Finish)
    bool hasIntegral = false;          // some parameter takes an integer number (set by Finish)
    bool hasFloating = false;          // some parameter takes a floating-point number
    bool isStatic = true;
    bool variadic = false;  // the last parameter takes every remaining argument
    int ownerId = -1;       // TypeId of the class the member belongs to
    ParamType result{ParamKind::Value, -1, nullptr, "void"};

    // Storage of the member (function pointer or member function pointer).
    alignas(void*) unsigned char target[4 * sizeof(void*)] = {};

    // Precomputes the matching data once the parameters are known.
    void Finish() {
        masks.clear();
        hasIntegral = hasFloating = false;
        for (const ParamType& p : params) {
            masks.push_back(p.Mask());
            if (p.kind == ParamKind::Number) (p.integral ? hasIntegral : hasFloating) = true;
        }
        count = static_cast<int>(params.size());
    }

    template <class F>
    void Store(F f) {
        static_assert(sizeof(F) <= sizeof(target) && std::is_trivially_copyable_v<F>);
        std::memcpy(target, &f, sizeof(F));
    }
    template <class F>
    F Load() const {
        F f;
        std::memcpy(&f, target, sizeof(F));
        return f;
    }
};

}  // namespace kiln::lua
