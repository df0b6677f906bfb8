#pragma once

// Conversions of the engine's value types for the Lua layer (included at the end of
// "luavm/Stack.h", so every user of the conversions has them).
//
// Vectors, quaternions and colours are Lua tables with the metatables of the global value-type
// tables (`Vector3.New(1, 2, 3)` is `{x = 1, y = 2, z = 3}`; see ValueTypes). Converting from
// Lua reads the fields by name, so any table with them fits; a missing field reads as 0 (the
// alpha of a colour as 1). nil converts to the type's default value. A touch is pushed as a
// table {fingerId, position, deltaPosition, phase}.

#include <lua.hpp>

#include <string_view>

#include "engine/Color.h"
#include "engine/Quaternion.h"
#include "engine/Touch.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"
#include "luavm/Stack.h"
#include "luavm/engine/HandleTraitsEngine.h"

namespace kiln::lua {

namespace detail {
template <>
struct IsBuiltinClass<engine::Vector2> : std::true_type {};
template <>
struct IsBuiltinClass<engine::Vector3> : std::true_type {};
template <>
struct IsBuiltinClass<engine::Vector4> : std::true_type {};
template <>
struct IsBuiltinClass<engine::Quaternion> : std::true_type {};
template <>
struct IsBuiltinClass<engine::Color> : std::true_type {};
template <>
struct IsBuiltinClass<engine::Touch> : std::true_type {};
template <>
struct IsBuiltinClass<std::string_view> : std::true_type {};
}  // namespace detail

// Helpers shared by the value-type conversions.
class ValueFields {
public:
    // Which value type's metatable a pushed table gets.
    enum class Kind { Vector2, Vector3, Vector4, Quaternion, Color, Count };

    // A number field of the table at `index` (`fallback` when missing or not a number).
    static float Read(lua_State* L, int index, const char* field, float fallback = 0.0f);
    // A new table with the number fields names[0..count) and the metatable of `kind`.
    static void Push(lua_State* L, Kind kind, const char* const* names, const float* values,
                     int count);
    // True for a table whose fields names[0..required) are numbers.
    static bool Has(lua_State* L, int index, const char* const* names, int required);
    // Keeps the metatable at the top of the stack for `kind` (popped).
    static void SetMetatable(lua_State* L, Kind kind);
};

template <>
struct Stack<engine::Vector2> {
    static ParamType Param() { return {ParamKind::Array, -1, &Matches, "Vector2"}; }
    // nil fits a parameter (the default value); a table needs the number fields.
    static bool Matches(lua_State* L, int i);
    static bool Is(lua_State* L, int i);
    static engine::Vector2 Get(lua_State* L, int i);
    static void Push(lua_State* L, const engine::Vector2& v);
};

template <>
struct Stack<engine::Vector3> {
    static ParamType Param() { return {ParamKind::Array, -1, &Matches, "Vector3"}; }
    // nil fits a parameter (the default value); a table needs the number fields.
    static bool Matches(lua_State* L, int i);
    static bool Is(lua_State* L, int i);
    static engine::Vector3 Get(lua_State* L, int i);
    static void Push(lua_State* L, const engine::Vector3& v);
};

template <>
struct Stack<engine::Vector4> {
    static ParamType Param() { return {ParamKind::Array, -1, &Matches, "Vector4"}; }
    // nil fits a parameter (the default value); a table needs the number fields.
    static bool Matches(lua_State* L, int i);
    static bool Is(lua_State* L, int i);
    static engine::Vector4 Get(lua_State* L, int i);
    static void Push(lua_State* L, const engine::Vector4& v);
};

template <>
struct Stack<engine::Quaternion> {
    static ParamType Param() { return {ParamKind::Array, -1, &Matches, "Quaternion"}; }
    // nil fits a parameter (the default value); a table needs the number fields.
    static bool Matches(lua_State* L, int i);
    static bool Is(lua_State* L, int i);
    static engine::Quaternion Get(lua_State* L, int i);
    static void Push(lua_State* L, const engine::Quaternion& v);
};

template <>
struct Stack<engine::Color> {
    static ParamType Param() { return {ParamKind::Array, -1, &Matches, "Color"}; }
    // nil fits a parameter (the default value); a table needs the number fields.
    static bool Matches(lua_State* L, int i);
    static bool Is(lua_State* L, int i);
    static engine::Color Get(lua_State* L, int i);
    static void Push(lua_State* L, const engine::Color& v);
};

// Text valid while the Lua string stays on the stack (arguments of a call); nil gives "".
template <>
struct Stack<std::string_view> {
    static ParamType Param() { return {ParamKind::String, -1, nullptr, "string"}; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string_view Get(lua_State* L, int i) {
        size_t len = 0;
        const char* s = lua_type(L, i) == LUA_TSTRING ? lua_tolstring(L, i, &len) : nullptr;
        return s ? std::string_view(s, len) : std::string_view();
    }
    static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};

// Touches are read-only snapshots for Lua.
template <>
struct Stack<engine::Touch> {
    static ParamType Param() { return {ParamKind::Table, -1, nullptr, "Touch"}; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
    static engine::Touch Get(lua_State* L, int i);
    static void Push(lua_State* L, const engine::Touch& touch);
};

}  // namespace kiln::lua
