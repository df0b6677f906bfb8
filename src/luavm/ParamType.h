#pragma once

#include <lua.hpp>

#include <cstdint>

namespace kiln::lua {

// How a parameter matches a Lua argument when an overload is chosen.
enum class ParamKind : std::uint8_t {
    Number,     // any numeric type (and enums): a Lua number
    Boolean,    // bool: a Lua boolean
    String,     // text: a Lua string or nil
    Bytes,      // byte array: a Lua string or nil
    Function,   // delegate or function reference: a Lua function, a delegate or nil
    Table,      // table reference: a Lua table or nil
    Array,      // std::vector<T>: a Lua array whose elements match T, or nil
    Handle,     // pointer to a registered class: a handle of that class (by is-a) or nil
    HandleRef,  // reference to a registered class: a live handle of that class (by is-a)
    Value,      // any Lua value
};

// One parameter of a registered member: its kind, the class id for handles, the element
// test for arrays, and the type's name for the reflection metadata.
struct ParamType {
    ParamKind kind = ParamKind::Value;
    int classId = -1;                                  // Handle, HandleRef: TypeId of the class
    bool (*elementsMatch)(lua_State*, int) = nullptr;  // Array: tests every element
    const char* typeName = "";                         // e.g. "int32", "string", "bytes"
    bool integral = false;                             // Number: an integer or enum type

    // Bit t set when a Lua value of type t may fit; userdata (and arrays) need Binder::Matches.
    std::uint16_t Mask() const {
        auto bit = [](int t) { return static_cast<std::uint16_t>(1u << t); };
        switch (kind) {
            case ParamKind::Number:
                return bit(LUA_TNUMBER);
            case ParamKind::Boolean:
                return bit(LUA_TBOOLEAN);
            case ParamKind::String:
            case ParamKind::Bytes:
                return bit(LUA_TSTRING) | bit(LUA_TNIL);
            case ParamKind::Function:
                return bit(LUA_TFUNCTION) | bit(LUA_TNIL) | bit(LUA_TUSERDATA);
            case ParamKind::Table:
                return bit(LUA_TTABLE) | bit(LUA_TNIL);
            case ParamKind::Array:
                return bit(LUA_TTABLE) | bit(LUA_TNIL);
            case ParamKind::Handle:
                return bit(LUA_TUSERDATA) | bit(LUA_TNIL);
            case ParamKind::HandleRef:
                return bit(LUA_TUSERDATA);
            case ParamKind::Value:
                return 0xffff;
        }
        return 0;
    }
    // Whether a value of Lua type t that passed the mask still needs the full test.
    bool NeedsFullTest(int t) const {
        return t == LUA_TUSERDATA ? kind != ParamKind::Value
                                  : kind == ParamKind::Array && t == LUA_TTABLE && elementsMatch;
    }
};

}  // namespace kiln::lua
