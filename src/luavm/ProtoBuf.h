#pragma once

#include <lua.hpp>

namespace kiln::lua {

// The scripts' protocol-buffer module "pb", over the system's protocol-buffer library: message
// types come from descriptor sets loaded at run time, messages are the library's dynamic
// messages (its own wire codec), and a message is a Lua table with one key per field.
//
//   pb.load(bytes)            adds the files of a serialized descriptor set (dependencies
//                             before their users, or in any order within one set); true
//   pb.encode(type, table)    the table as the message `type` ("package.Name"): its bytes
//   pb.decode(type, bytes)    the message read from `bytes`, as a table
//   pb.has(type)              whether the type is loaded
//   pb.clear()                forgets every loaded type
//
// Field values: numbers for every numeric type (64-bit values are exact up to 2^53), booleans,
// strings for string and bytes fields, enums as numbers (encode also takes a value's name),
// nested tables for messages, arrays for repeated fields, key-value tables for maps. Decode
// gives every singular scalar field (its default when absent), repeated fields as arrays (empty
// when absent) and message fields that are present. Unknown keys of a table are an error, as
// are values of the wrong kind, bytes that are no valid message and nesting deeper than 64.
// Every VM has its own loaded types.
class ProtoBuf {
public:
    static int Open(lua_State* L);
};

}  // namespace kiln::lua
