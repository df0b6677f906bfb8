#pragma once

namespace kiln::lua {

// Conversion between C++ values and the Lua stack; specialised per type in luavm/Stack.h.
template <class T, class Enable = void>
struct Stack;

template <class Signature>
class Delegate;

// Pushes nil; also the "absent" argument of calls into Lua.
struct Nil {
    bool operator==(const Nil&) const = default;
};

}  // namespace kiln::lua
