#pragma once

#include <lua.hpp>

namespace kiln::lua {

// The "struct" module: packs Lua values into byte strings and back.
//
//   struct.pack(fmt, v1, v2, ...)      -> string
//   struct.unpack(fmt, data [, pos])   -> v1, v2, ..., next position
//   struct.size(fmt)                   -> byte count (fixed-size formats only)
//
// Format: "<" little endian, ">" big endian, "=" native (the default); spaces are ignored.
// A decimal count may precede a code and repeats it, except for "s" (see there).
//   b B  signed / unsigned 8-bit integer      h H  16-bit      i I  32-bit      l L  64-bit
//   f    32-bit float                          d    64-bit float
//   s    string preceded by its length as an unsigned 32-bit integer; "Ns" is a string of
//        exactly N bytes (shorter strings are padded with zero bytes, longer ones are an error)
//   z    zero-terminated string
//   x    one zero byte (skipped when unpacking)
// Numbers are truncated toward zero and wrap to the integer's width; 64-bit values are exact
// up to 2^53.
class StructPacker {
public:
    static int Open(lua_State* L);

    static int Pack(lua_State* L);
    static int Unpack(lua_State* L);
    static int Size(lua_State* L);
};

}  // namespace kiln::lua
