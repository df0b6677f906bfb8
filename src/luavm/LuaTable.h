#pragma once

#include <optional>
#include <string>

#include "luavm/LuaRef.h"

namespace kiln::lua {

// A reference to a Lua table.
class LuaTable : public LuaRef {
public:
    using LuaRef::LuaRef;

    // The field as text (strings and numbers), std::nullopt when absent, of another type, or
    // when the VM has closed.
    std::optional<std::string> GetString(const std::string& field) const;
};

}  // namespace kiln::lua
