#pragma once

#include <lua.hpp>

#include <string_view>

#include "luavm/ClassInfo.h"
#include "luavm/DelegateBox.h"
#include "luavm/HandleBox.h"
#include "luavm/ParamType.h"

namespace kiln::lua {

// The C functions behind registered classes: the overload dispatcher, the metamethods of
// handles and class tables, and the error raising they share. Errors are raised with
// lua_error on a pushed string, so their texts carry no position prefix.
class Binder {
public:
    // Does the argument at `index` fit parameter `type`?
    static bool Matches(lua_State* L, int index, const ParamType& type) {
        switch (type.kind) {
            case ParamKind::Number:
                return lua_type(L, index) == LUA_TNUMBER;
            case ParamKind::Boolean:
                return lua_type(L, index) == LUA_TBOOLEAN;
            case ParamKind::String:
            case ParamKind::Bytes: {
                int t = lua_type(L, index);
                return t == LUA_TSTRING || t == LUA_TNIL;
            }
            case ParamKind::Function: {
                int t = lua_type(L, index);
                return t == LUA_TFUNCTION || t == LUA_TNIL || DelegateBox::From(L, index);
            }
            case ParamKind::Table: {
                int t = lua_type(L, index);
                return t == LUA_TTABLE || t == LUA_TNIL;
            }
            case ParamKind::Array: {
                int t = lua_type(L, index);
                if (t == LUA_TNIL) return true;
                return t == LUA_TTABLE && (!type.elementsMatch || type.elementsMatch(L, index));
            }
            case ParamKind::Handle: {
                if (lua_type(L, index) == LUA_TNIL) return true;
                HandleBox* box = HandleBox::From(L, index);
                return box && box->cls->IsA(type.classId);
            }
            case ParamKind::HandleRef: {
                HandleBox* box = HandleBox::From(L, index);
                return box && box->cls->IsA(type.classId) && box->Object();
            }
            case ParamKind::Value:
                return true;
        }
        return false;
    }

    // The object of the handle at `index` as class `classId`, or null (nil, destroyed,
    // no handle, other class).
    static void* ObjectAt(lua_State* L, int index, int classId) {
        HandleBox* box = HandleBox::From(L, index);
        if (!box || !box->cls->IsA(classId)) return nullptr;
        void* object = box->Object();
        return object ? box->cls->CastTo(object, classId) : nullptr;
    }

    // Raises "attempt to index <member> on a nil value".
    [[noreturn]] static void RaiseIndexError(lua_State* L, std::string_view member);
    // Raises `text` as it stands.
    [[noreturn]] static void Raise(lua_State* L, std::string_view text);

    static int Dispatch(lua_State* L);        // upvalue 1: OverloadSet*
    static int HandleIndex(lua_State* L);     // upvalues: variables table, class table
    static int VariableGet(lua_State* L);     // upvalue: Variable*; argument: the handle
    static int HandleNewIndex(lua_State* L);  // upvalues: variables table, ClassInfo*
    static int ClassIndex(lua_State* L);      // upvalues: variables table, base table or nil
    static int ClassNewIndex(lua_State* L);   // upvalue: variables table
    static int HandleGc(lua_State* L);
    static int HandleToString(lua_State* L);   // upvalue: ClassInfo*
    static int HandleEq(lua_State* L);         // the one shared "__eq"
    static int DelegateFactory(lua_State* L);  // upvalue: the factory's full name
    // The global IsNull(x): true for nil and for a handle whose object was destroyed.
    static int IsNull(lua_State* L);
};

}  // namespace kiln::lua
