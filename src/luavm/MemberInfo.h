#pragma once

#include <lua.hpp>

#include <memory>
#include <string>

#include "luavm/OverloadSet.h"
#include "luavm/Variable.h"

namespace kiln::lua {

// One named member of a registered class, as the reflection metadata reports it.
struct MemberInfo {
    std::string name;
    MemberKind kind = MemberKind::Method;
    bool isStatic = false;
    // A non-public member is in the reflection metadata only: no Lua table offers it.
    bool isPublic = true;
    std::unique_ptr<OverloadSet> overloads;  // Method, Constructor
    std::unique_ptr<Variable> variable;      // Field, Property
    lua_CFunction function = nullptr;        // Delegate factory, hand-written Function
};

}  // namespace kiln::lua
