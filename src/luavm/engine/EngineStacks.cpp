/*
 * Converts vectors, quaternions, colours and touches between C++ and Lua tables. The Stack
 * specialisations are thin: Matches and Is test for number fields, Get reads fields by name, and
 * Push builds a new table, nearly all of it through ValueFields. The metatables sit in the Lua
 * registry of each VM under the addresses of the g_metaKeys slots. SetMetatable has to store them
 * before Push can attach them; until then pushed values are plain tables without methods or
 * operators.
 */
#include "luavm/engine/EngineStacks.h"

namespace kiln::lua {
namespace {

// One registry key per value type: the address of its slot.
char g_metaKeys[static_cast<int>(ValueFields::Kind::Count)];

// The order of the names must match the order of the values array in the Push that uses the list,
// since names[k] is paired with values[k].
const char* const kXy[] = {"x", "y"};
const char* const kXyz[] = {"x", "y", "z"};
// Shared by Vector4 and Quaternion, so a table of either passes the field test of the other; only
// the metatable tells them apart.
const char* const kXyzw[] = {"x", "y", "z", "w"};
const char* const kRgba[] = {"r", "g", "b", "a"};

}  // namespace

float ValueFields::Read(lua_State* L, int index, const char* field, float fallback) {
    if (lua_type(L, index) != LUA_TTABLE) return fallback;
    // The field is fetched before anything else is pushed, so a negative index works here. A
    // metatable's __index is honoured.
    lua_getfield(L, index, field);
    // Only real numbers count: a string such as "3" gives the fallback and is not converted.
    float value =
        lua_type(L, -1) == LUA_TNUMBER ? static_cast<float>(lua_tonumber(L, -1)) : fallback;
    lua_pop(L, 1);
    return value;
}

void ValueFields::Push(lua_State* L, Kind kind, const char* const* names, const float* values,
                       int count) {
    lua_createtable(L, 0, count);
    for (int k = 0; k < count; ++k) {
        lua_pushnumber(L, values[k]);
        lua_setfield(L, -2, names[k]);
    }
    // The address serves as a key that no other registry user can hit by accident, and it is the
    // same in all VMs while the stored metatable differs.
    lua_pushlightuserdata(L, &g_metaKeys[static_cast<int>(kind)]);
    lua_rawget(L, LUA_REGISTRYINDEX);
    // With no metatable stored, the lookup leaves nil, which is popped so that the new table is on
    // top either way.
    if (lua_istable(L, -1))
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
}

bool ValueFields::Has(lua_State* L, int index, const char* const* names, int required) {
    if (lua_type(L, index) != LUA_TTABLE) return false;
    for (int k = 0; k < required; ++k) {
        lua_getfield(L, index, names[k]);
        bool ok = lua_type(L, -1) == LUA_TNUMBER;
        // Popping before the next round keeps a negative index pointing at the same table.
        lua_pop(L, 1);
        if (!ok) return false;
    }
    return true;
}

void ValueFields::SetMetatable(lua_State* L, Kind kind) {
    lua_pushlightuserdata(L, &g_metaKeys[static_cast<int>(kind)]);
    // lua_rawset wants the key below the value, so the key is moved under the metatable; both are
    // then popped.
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

bool Stack<engine::Vector2>::Matches(lua_State* L, int i) {
    return lua_isnil(L, i) || ValueFields::Has(L, i, kXy, 2);
}
bool Stack<engine::Vector2>::Is(lua_State* L, int i) {
    // Extra fields are not looked at, so {x = 1, y = 2, z = 3} passes as a Vector2 too.
    return ValueFields::Has(L, i, kXy, 2);
}
engine::Vector2 Stack<engine::Vector2>::Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TTABLE) return engine::Vector2();
    return {ValueFields::Read(L, i, "x"), ValueFields::Read(L, i, "y")};
}
void Stack<engine::Vector2>::Push(lua_State* L, const engine::Vector2& v) {
    const float values[] = {v.x, v.y};
    ValueFields::Push(L, ValueFields::Kind::Vector2, kXy, values, 2);
}

bool Stack<engine::Vector3>::Matches(lua_State* L, int i) {
    return lua_isnil(L, i) || ValueFields::Has(L, i, kXyz, 3);
}
bool Stack<engine::Vector3>::Is(lua_State* L, int i) {
    return ValueFields::Has(L, i, kXyz, 3);
}
engine::Vector3 Stack<engine::Vector3>::Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TTABLE) return engine::Vector3();
    return {ValueFields::Read(L, i, "x"), ValueFields::Read(L, i, "y"),
            ValueFields::Read(L, i, "z")};
}
void Stack<engine::Vector3>::Push(lua_State* L, const engine::Vector3& v) {
    const float values[] = {v.x, v.y, v.z};
    ValueFields::Push(L, ValueFields::Kind::Vector3, kXyz, values, 3);
}

bool Stack<engine::Vector4>::Matches(lua_State* L, int i) {
    return lua_isnil(L, i) || ValueFields::Has(L, i, kXyzw, 4);
}
bool Stack<engine::Vector4>::Is(lua_State* L, int i) {
    return ValueFields::Has(L, i, kXyzw, 4);
}
engine::Vector4 Stack<engine::Vector4>::Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TTABLE) return engine::Vector4();
    return {ValueFields::Read(L, i, "x"), ValueFields::Read(L, i, "y"),
            ValueFields::Read(L, i, "z"), ValueFields::Read(L, i, "w")};
}
void Stack<engine::Vector4>::Push(lua_State* L, const engine::Vector4& v) {
    const float values[] = {v.x, v.y, v.z, v.w};
    ValueFields::Push(L, ValueFields::Kind::Vector4, kXyzw, values, 4);
}

bool Stack<engine::Quaternion>::Matches(lua_State* L, int i) {
    return lua_isnil(L, i) || ValueFields::Has(L, i, kXyzw, 4);
}
bool Stack<engine::Quaternion>::Is(lua_State* L, int i) {
    return ValueFields::Has(L, i, kXyzw, 4);
}
engine::Quaternion Stack<engine::Quaternion>::Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TTABLE) return engine::Quaternion::Identity();
    // A missing w reads as 1, so an empty table gives (0, 0, 0, 1), the identity rotation.
    return {ValueFields::Read(L, i, "x"), ValueFields::Read(L, i, "y"),
            ValueFields::Read(L, i, "z"), ValueFields::Read(L, i, "w", 1.0f)};
}
void Stack<engine::Quaternion>::Push(lua_State* L, const engine::Quaternion& v) {
    const float values[] = {v.x, v.y, v.z, v.w};
    ValueFields::Push(L, ValueFields::Kind::Quaternion, kXyzw, values, 4);
}

bool Stack<engine::Color>::Matches(lua_State* L, int i) {
    // Three of the four names are required, which makes alpha optional: {r = 1, g = 0, b = 0}
    // matches and Get gives it alpha 1.
    return lua_isnil(L, i) || ValueFields::Has(L, i, kRgba, 3);
}
bool Stack<engine::Color>::Is(lua_State* L, int i) {
    return ValueFields::Has(L, i, kRgba, 3);
}
engine::Color Stack<engine::Color>::Get(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TTABLE) return engine::Color();
    return {ValueFields::Read(L, i, "r"), ValueFields::Read(L, i, "g"),
            ValueFields::Read(L, i, "b"), ValueFields::Read(L, i, "a", 1.0f)};
}
void Stack<engine::Color>::Push(lua_State* L, const engine::Color& v) {
    const float values[] = {v.r, v.g, v.b, v.a};
    ValueFields::Push(L, ValueFields::Kind::Color, kRgba, values, 4);
}

engine::Touch Stack<engine::Touch>::Get(lua_State* L, int i) {
    engine::Touch touch;
    if (lua_type(L, i) != LUA_TTABLE) return touch;
    touch.fingerId = static_cast<int>(ValueFields::Read(L, i, "fingerId"));
    touch.phase =
        static_cast<engine::TouchPhase>(static_cast<int>(ValueFields::Read(L, i, "phase")));
    int top = lua_gettop(L);
    // The index is made absolute because the position table stays on the stack during the next
    // lookup. With a top of 5, -1 becomes 5; left at -1 it would then name the position table.
    i = i < 0 ? top + i + 1 : i;
    lua_getfield(L, i, "position");
    touch.position = Stack<engine::Vector2>::Get(L, -1);
    lua_getfield(L, i, "deltaPosition");
    touch.deltaPosition = Stack<engine::Vector2>::Get(L, -1);
    lua_settop(L, top);
    return touch;
}

void Stack<engine::Touch>::Push(lua_State* L, const engine::Touch& touch) {
    lua_createtable(L, 0, 4);
    lua_pushnumber(L, touch.fingerId);
    lua_setfield(L, -2, "fingerId");
    Stack<engine::Vector2>::Push(L, touch.position);
    lua_setfield(L, -2, "position");
    Stack<engine::Vector2>::Push(L, touch.deltaPosition);
    lua_setfield(L, -2, "deltaPosition");
    // The phase travels as a plain number, which Get casts back to the enum.
    lua_pushnumber(L, static_cast<int>(touch.phase));
    lua_setfield(L, -2, "phase");
}

}  // namespace kiln::lua
