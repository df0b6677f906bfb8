#pragma once

#include <lua.hpp>

#include <string>
#include <vector>

#include "luavm/Overload.h"

namespace kiln::lua {

// Every overload of one member name, merged into a single Lua function. The overload is picked
// by the number of arguments first, then by their types, in declaration order.
class OverloadSet {
public:
    std::string name;       // "GetType", or "New" for constructors
    std::string errorText;  // raised when no overload fits
    std::vector<Overload> overloads;

    // The first overload that fits the arguments 1..top, or null.
    const Overload* Pick(lua_State* L) const;
    // Whether overload `o` fits the arguments 1..top.
    static bool Fits(lua_State* L, const Overload& o);
};

}  // namespace kiln::lua
