#pragma once

#include <string>
#include <variant>

#include "luavm/LuaFunction.h"
#include "luavm/LuaTable.h"
#include "luavm/StackFwd.h"

namespace kiln::lua {

// A Lua value of any of the plain kinds. Userdata (handles) convert to Nil; use a typed
// conversion (a registered class pointer) to receive a handle.
using Value = std::variant<Nil, bool, double, std::string, LuaFunction, LuaTable>;

}  // namespace kiln::lua
