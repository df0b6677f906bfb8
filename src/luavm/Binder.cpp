/*
 * Implements the C functions that Lua calls for handles and class tables. A method call runs
 * through Dispatch, which picks an overload, resolves the object and invokes it. Reading a member
 * looks first among the variables and then in a class or base table; writing a variable goes
 * through AssignVariable. Class data reaches these functions as upvalues, whose order must match
 * the header's list. C++ exceptions become Lua errors only after their try block has ended,
 * because lua_error may jump past destructors.
 */
#include "luavm/Binder.h"

#include <exception>

#include "luavm/OverloadSet.h"
#include "luavm/Variable.h"

namespace kiln::lua {
namespace {

// Pushes the text of the key at `index` for error messages.
void PushKeyText(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER) {
        // Works on a copy, because lua_tostring turns a number into a string in place and would
        // change the caller's key.
        lua_pushvalue(L, index);
        lua_tostring(L, -1);
    } else {
        lua_pushstring(L, lua_typename(L, lua_type(L, index)));
    }
}

// Raises "attempt to index <key> on a nil value" for the key at `index`.
[[noreturn]] void RaiseIndexErrorAt(lua_State* L, int index) {
    lua_pushliteral(L, "attempt to index ");
    // A literal has already been pushed, so `index` must be absolute; the callers pass 2. The key
    // "hp" gives "attempt to index hp on a nil value".
    PushKeyText(L, index);
    lua_pushliteral(L, " on a nil value");
    lua_concat(L, 3);
    lua_error(L);
    __builtin_unreachable();
}

// Runs a getter or setter; a C++ exception leaves its message on the stack and returns false.
template <class F>
bool Guarded(lua_State* L, F&& f) {
    // An exception must not travel through Lua's C frames. Its message is copied to the Lua stack
    // here, and the caller raises it after the exception object is gone.
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
    } catch (...) {
        lua_pushstring(L, "unknown C++ exception");
    }
    return false;
}

// The variable named by the key at index 2 in the variables table at upvalue 1, or null.
const Variable* FindVariable(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    const Variable* v = lua_type(L, -1) == LUA_TLIGHTUSERDATA
                            ? static_cast<const Variable*>(lua_touserdata(L, -1))
                            : nullptr;
    // The pop does not endanger the result: a light userdata is a bare pointer whose target Lua
    // does not own.
    lua_pop(L, 1);
    return v;
}

// Assigns the value at index 3 to `v` of `object`; raises on a read-only variable or a value
// of the wrong type.
void AssignVariable(lua_State* L, const Variable& v, void* object) {
    // lua_error does not return, so a refused assignment never reaches the setter and leaves the
    // variable unchanged.
    if (!v.set) {
        lua_pushfstring(L, "attempt to assign read-only variable %s", v.fullName.c_str());
        lua_error(L);
    }
    if (!Binder::Matches(L, 3, v.type)) {
        lua_pushfstring(L, "invalid value for variable: %s", v.fullName.c_str());
        lua_error(L);
    }
    if (!Guarded(L, [&] { v.set(L, v, object, 3); })) lua_error(L);
}

}  // namespace

void Binder::RaiseIndexError(lua_State* L, std::string_view member) {
    lua_pushstring(L, "attempt to index ");
    // A string_view need not end in a zero byte, so its length is passed along.
    lua_pushlstring(L, member.data(), member.size());
    lua_pushstring(L, " on a nil value");
    lua_concat(L, 3);
    lua_error(L);
    __builtin_unreachable();
}

void Binder::Raise(lua_State* L, std::string_view text) {
    lua_pushlstring(L, text.data(), text.size());
    lua_error(L);
    __builtin_unreachable();
}

int Binder::Dispatch(lua_State* L) {
    const auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    const Overload* chosen = set->Pick(L);
    if (!chosen) Raise(L, set->errorText);
    void* object = nullptr;
    // A static overload runs with a null object. Any other takes argument 1 cast to the overload's
    // owner class; nil or a destroyed object ends in an index error with the method's name.
    if (!chosen->isStatic) {
        object = ObjectAt(L, 1, chosen->ownerId);
        if (!object) RaiseIndexError(L, set->name);
    }
    // Stays -1 when invoke throws, which keeps a failure apart from a call that returns 0 results.
    int results = -1;
    try {
        results = chosen->invoke(L, *chosen, object);
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
    } catch (...) {
        lua_pushstring(L, "unknown C++ exception");
    }
    // Every C++ object of the call is gone here; the message is on the Lua stack.
    if (results < 0) return lua_error(L);
    return results;
}

int Binder::HandleIndex(lua_State* L) {
    HandleBox* box = HandleBox::From(L, 1);
    void* object = box ? box->Object() : nullptr;
    if (!object) RaiseIndexErrorAt(L, 2);
    if (const Variable* v = FindVariable(L)) {
        // The getter expects a pointer to the class that owns the variable, and a base part may
        // lie at another address than the whole object.
        void* self = box->cls->CastTo(object, v->ownerId);
        if (!Guarded(L, [&] { v->get(L, *v, self); })) return lua_error(L);
        return 1;
    }
    lua_pushvalue(L, 2);
    // Not a raw read: a name missing from the class table can be followed further through that
    // table's own __index.
    lua_gettable(L, lua_upvalueindex(2));
    return 1;
}

// Does the same read as HandleIndex, but the variable is fixed in the upvalue, so no name is
// looked up.
int Binder::VariableGet(lua_State* L) {
    const auto* v = static_cast<const Variable*>(lua_touserdata(L, lua_upvalueindex(1)));
    HandleBox* box = HandleBox::From(L, 1);
    void* object = box ? box->Object() : nullptr;
    if (!object) RaiseIndexError(L, v->name);
    void* self = box->cls->CastTo(object, v->ownerId);
    if (!Guarded(L, [&] { v->get(L, *v, self); })) return lua_error(L);
    return 1;
}

int Binder::HandleNewIndex(lua_State* L) {
    HandleBox* box = HandleBox::From(L, 1);
    void* object = box ? box->Object() : nullptr;
    if (!object) RaiseIndexErrorAt(L, 2);
    const Variable* v = FindVariable(L);
    // Unknown names are refused, so a handle cannot carry extra script fields; a class table can,
    // through ClassNewIndex.
    if (!v) {
        const auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
        lua_pushliteral(L, "attempt to assign unknown member ");
        PushKeyText(L, 2);
        lua_pushfstring(L, " of %s", cls->fullName.c_str());
        lua_concat(L, 3);
        return lua_error(L);
    }
    AssignVariable(L, *v, box->cls->CastTo(object, v->ownerId));
    return 0;
}

int Binder::ClassIndex(lua_State* L) {
    if (const Variable* v = FindVariable(L)) {
        // Access through the class table has no instance, so the getter receives a null object.
        if (!Guarded(L, [&] { v->get(L, *v, nullptr); })) return lua_error(L);
        return 1;
    }
    // Without a base table the search ends here, and returning no result reads as nil in Lua.
    if (lua_type(L, lua_upvalueindex(2)) != LUA_TTABLE) return 0;
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(2));
    return 1;
}

int Binder::ClassNewIndex(lua_State* L) {
    if (const Variable* v = FindVariable(L)) {
        AssignVariable(L, *v, nullptr);
        return 0;
    }
    // Brings key and value to the top, where lua_rawset expects them. The raw write stores into
    // the class table without calling this metamethod again.
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

int Binder::HandleGc(lua_State* L) {
    HandleBox* box = HandleBox::From(L, 1);
    if (!box) return 0;
    box->magic = 0;
    // The holder goes first, since destroyHolder still needs the box. The memory belongs to Lua,
    // so the box is destructed in place and not deleted.
    if (box->destroyHolder) box->destroyHolder(box);
    box->~HandleBox();
    return 0;
}

int Binder::HandleToString(lua_State* L) {
    HandleBox* box = HandleBox::From(L, 1);
    void* object = box ? box->Object() : nullptr;
    if (!object) {
        lua_pushliteral(L, "null");
        return 1;
    }
    // A class may supply its own text; otherwise the class name and the object's address are
    // shown.
    if (box->cls->toString) {
        if (!Guarded(L, [&] { box->cls->toString(L, object); })) return lua_error(L);
        return 1;
    }
    lua_pushfstring(L, "%s: %p", box->cls->fullName.c_str(), object);
    return 1;
}

int Binder::HandleEq(lua_State* L) {
    HandleBox* a = HandleBox::From(L, 1);
    HandleBox* b = HandleBox::From(L, 2);
    if (!a || !b) {
        lua_pushboolean(L, 0);
        return 1;
    }
    void* oa = a->Object();
    void* ob = b->Object();
    bool equal = false;
    if (!oa || !ob) {
        equal = !oa && !ob;  // two destroyed objects are both nil
    } else {
        // Compare as the root class, since one object may have handles of several classes.
        const ClassInfo* ra = a->cls;
        // A handle as a derived class and one as its base both climb to the same root and address,
        // so they compare equal. The class test below matters too, because unrelated objects can
        // share an address, such as a struct and its first member.
        while (ra->base) {
            oa = ra->toBase(oa);
            ra = ra->base;
        }
        const ClassInfo* rb = b->cls;
        while (rb->base) {
            ob = rb->toBase(ob);
            rb = rb->base;
        }
        equal = ra == rb && oa == ob;
    }
    lua_pushboolean(L, equal);
    return 1;
}

int Binder::IsNull(lua_State* L) {
    bool null = lua_isnoneornil(L, 1);
    // A handle is judged by its object; other values keep the first answer, so false and 0 are not
    // null, while a missing argument is.
    if (HandleBox* box = HandleBox::From(L, 1)) null = box->Object() == nullptr;
    lua_pushboolean(L, null);
    return 1;
}

int Binder::DelegateFactory(lua_State* L) {
    if (lua_type(L, 1) != LUA_TFUNCTION && !DelegateBox::From(L, 1)) {
        lua_pushliteral(L, "invalid arguments to method: ");
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_concat(L, 2);
        return lua_error(L);
    }
    // Carries the failure out of the try block, so that the shared pointer and the exception are
    // destroyed before lua_error.
    bool ok = true;
    try {
        auto core = std::make_shared<DelegateCore>(LuaFunction(L, 1), LuaRef(L, 2));
        DelegateBox::Push(L, std::move(core));
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
        ok = false;
    }
    if (!ok) return lua_error(L);
    return 1;
}

}  // namespace kiln::lua
