#pragma once

#include <lua.hpp>

#include <cstdint>
#include <memory>

#include "luavm/DelegateCore.h"

namespace kiln::lua {

// The userdata of a delegate made in Lua by a delegate factory (`Engine.OnActionDelegate(f)`):
// callable like its function, equal to every delegate of the same function and self.
struct DelegateBox {
    static constexpr std::uint32_t kMagic = 0x4B444C47;

    std::uint32_t magic = kMagic;
    std::shared_ptr<DelegateCore> core;

    // The delegate at `index`, or null when the value is no delegate.
    static DelegateBox* From(lua_State* L, int index) {
        if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(DelegateBox))
            return nullptr;
        auto* box = static_cast<DelegateBox*>(lua_touserdata(L, index));
        return box->magic == kMagic ? box : nullptr;
    }

    // Pushes a delegate userdata for `core` (nil for a null core).
    static void Push(lua_State* L, std::shared_ptr<DelegateCore> core);
};

}  // namespace kiln::lua
