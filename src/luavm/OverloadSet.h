#pragma once

#include <lua.hpp>

#include <string>
#include <vector>

#include "luavm/Overload.h"

namespace kiln::lua {

// Every overload of one member name, merged into a single Lua function. The overload is picked
// by the number of arguments first, then by their types, in declaration order. A number that is
// not whole prefers a form whose parameter is floating-point over one that would truncate it.
class OverloadSet {
public:
    std::string name;       // "GetType", or "New" for constructors
    std::string errorText;  // raised when no overload fits
    std::vector<Overload> overloads;
    bool hasFloating = false;  // some overload takes a floating-point number

    // Adds a finished overload.
    void Add(Overload o);
    // Among the overloads that fit the arguments 1..top, the first one that truncates the
    // fewest fractional numbers to integer parameters (whole numbers truncate nothing, so
    // they keep the first fitting form), or null.
    const Overload* Pick(lua_State* L) const;
    // Whether overload `o` fits the arguments 1..top.
    static bool Fits(lua_State* L, const Overload& o);
    // How many fractional number arguments overload `o` would truncate to integers.
    static int Truncations(lua_State* L, const Overload& o);
};

}  // namespace kiln::lua
