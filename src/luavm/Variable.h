#pragma once

#include <lua.hpp>

#include <cstring>
#include <string>
#include <type_traits>

#include "luavm/ParamType.h"

namespace kiln::lua {

enum class MemberKind { Method, Field, Property, Constructor, Delegate, Function };

// A field or property seen from Lua as a variable. `get` pushes the value of `object` (null for
// statics); `set` stores the value at stack index `value`, already matched against `type`.
// A variable without `set` is read-only. Both may throw C++ exceptions.
struct Variable {
    using Getter = void (*)(lua_State* L, const Variable& self, void* object);
    using Setter = void (*)(lua_State* L, const Variable& self, void* object, int value);

    std::string name;
    std::string fullName;  // "Namespace.Class.name", for errors
    MemberKind kind = MemberKind::Field;
    bool isStatic = false;
    int ownerId = -1;
    ParamType type;
    Getter get = nullptr;
    Setter set = nullptr;

    alignas(void*) unsigned char getTarget[4 * sizeof(void*)] = {};
    alignas(void*) unsigned char setTarget[4 * sizeof(void*)] = {};

    template <class F>
    static void StoreIn(unsigned char* buffer, F f) {
        static_assert(sizeof(F) <= 4 * sizeof(void*) && std::is_trivially_copyable_v<F>);
        std::memcpy(buffer, &f, sizeof(F));
    }
    template <class F>
    static F LoadFrom(const unsigned char* buffer) {
        F f;
        std::memcpy(&f, buffer, sizeof(F));
        return f;
    }
};

}  // namespace kiln::lua
