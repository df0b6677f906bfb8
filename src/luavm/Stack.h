/*
 * Converts each supported C++ type to and from Lua stack slots, with the specialisation chosen at
 * compile time from the type alone. Containers, enums and variadics delegate to the conversion of
 * their element or underlying type. Class types without a conversion of their own travel as
 * handles: pushing one goes through PushObject, which picks the class, reuses a cached box if
 * there is one and otherwise creates a box with an owner or a weak holder. Most Get functions do
 * not report a mismatch but return an empty or converted value, so callers that care test Is or
 * match Param first. Get on a class by reference has no such fallback and needs a live handle.
 */
#pragma once

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "luavm/Binder.h"
#include "luavm/Delegate.h"
#include "luavm/DelegateBox.h"
#include "luavm/HandleBox.h"
#include "luavm/HandleTraits.h"
#include "luavm/LuaFunction.h"
#include "luavm/LuaTable.h"
#include "luavm/ParamType.h"
#include "luavm/Registry.h"
#include "luavm/StackFwd.h"
#include "luavm/TypeId.h"
#include "luavm/Value.h"
#include "luavm/Variadic.h"

// Conversions between C++ values and the Lua stack. Every Stack<T> offers
//   static ParamType Param();               how a parameter of type T matches an argument
//   static bool Is(lua_State*, int);        does the value fit (used for results and elements)
//   static T Get(lua_State*, int);          converts a value that fits
//   static void Push(lua_State*, const T&); pushes a value
// Numbers convert to integers by truncation toward zero, clamped to the type's range (NaN
// gives 0). nil converts to an empty text, an empty byte array, a null pointer or an empty
// reference.

namespace kiln::lua {

namespace detail {

// Marks the class types that have a conversion of their own, so that kIsHandleClass leaves them
// out. A new class type with its own partial Stack specialisation needs an entry here, otherwise
// it also matches the handle specialisation and the choice becomes ambiguous.
template <class T>
struct IsBuiltinClass : std::false_type {};
template <class T>
struct IsBuiltinClass<std::vector<T>> : std::true_type {};
template <class T>
struct IsBuiltinClass<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsBuiltinClass<Delegate<T>> : std::true_type {};
template <class T>
struct IsBuiltinClass<Variadic<T>> : std::true_type {};
template <>
struct IsBuiltinClass<std::string> : std::true_type {};
template <>
struct IsBuiltinClass<LuaRef> : std::true_type {};
template <>
struct IsBuiltinClass<LuaFunction> : std::true_type {};
template <>
struct IsBuiltinClass<LuaTable> : std::true_type {};
template <>
struct IsBuiltinClass<Value> : std::true_type {};
template <>
struct IsBuiltinClass<Nil> : std::true_type {};

// A class type that reaches Lua as a handle.
template <class T>
inline constexpr bool kIsHandleClass =
    std::is_class_v<T> && !IsBuiltinClass<std::remove_cv_t<T>>::value;

// Clamps before casting, because casting an out-of-range double to an integer is undefined. For
// uint8_t, 300.7 gives 255 and -3.9 gives 0; for int8_t, -3.9 gives -3.
template <class T>
T ToInteger(double d) {
    if (std::isnan(d)) return T{};
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::lowest());
    // For 64-bit types the maximum is not representable as a double and rounds up, for int64_t to
    // 2^63. The test below therefore has to be >=, since 2^63 itself no longer fits the type.
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (d <= lo) return std::numeric_limits<T>::lowest();
    if (d >= hi) return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

// Names a type by its size and signedness rather than its C++ spelling, so two distinct types of
// equal width, such as long and long long on many platforms, share one name.
template <class T>
constexpr const char* NumberName() {
    if constexpr (std::is_floating_point_v<T>)
        return sizeof(T) == 4 ? "float" : "double";
    else if constexpr (std::is_signed_v<T>) {
        switch (sizeof(T)) {
            case 1:
                return "int8";
            case 2:
                return "int16";
            case 4:
                return "int32";
            default:
                return "int64";
        }
    } else {
        switch (sizeof(T)) {
            case 1:
                return "uint8";
            case 2:
                return "uint16";
            case 4:
                return "uint32";
            default:
                return "uint64";
        }
    }
}

const ClassInfo* RequireClass(lua_State* L, int typeId);

// Resolver of a weak box whose holder is not constructed yet: it reports the object as gone
// without touching the raw holder memory.
inline void* AlwaysGone(const HandleBox*) {
    return nullptr;
}

// Asks the holder on each use, so a handle that outlives its object resolves to null instead of a
// stale address. Dynamic is set when the box was filed under the object's runtime class; the
// address must then be that of the most derived object, as it was when the box was made, and not
// that of its U part.
template <class U, bool Dynamic>
void* ResolveWeak(const HandleBox* box) {
    using Traits = HandleTraits<U>;
    using H = typename Traits::Holder;
    const H& holder = *static_cast<const H*>(box->Holder());
    if (!Traits::IsAlive(holder)) return nullptr;
    U* object = Traits::Get(holder);
    if constexpr (Dynamic && std::is_polymorphic_v<U>)
        return dynamic_cast<void*>(object);
    else
        return object;
}

// Ends the holder's lifetime only. Its storage is part of the box, where PushObject constructed it
// in place, so nothing is freed here.
template <class U>
void DestroyWeak(HandleBox* box) {
    using H = typename HandleTraits<U>::Holder;
    static_cast<H*>(box->Holder())->~H();
}

// Finds the existing owner of an object whose class derives from enable_shared_from_this. The
// result is empty when the class does not, or when no shared_ptr manages the object; a handle made
// with it then does not keep the object alive. The cast goes through const void so that it also
// compiles when the weak pointer is to a const type.
template <class U>
std::shared_ptr<void> SharedFromThis(U* object) {
    if constexpr (requires { object->weak_from_this(); })
        return std::const_pointer_cast<void>(
            std::static_pointer_cast<const void>(object->weak_from_this().lock()));
    else
        return {};
}

// Pushes the handle of `object` (nil for null): one userdata per object and class per VM.
template <class T>
void PushObject(lua_State* L, T* object, std::shared_ptr<void> owner) {
    using U = std::remove_cv_t<T>;
    if (!object) {
        lua_pushnil(L);
        return;
    }
    // Constness is dropped here, so const and non-const pointers to one object lead to the same
    // class and the same cached handle.
    U* plain = const_cast<U*>(object);
    if constexpr (HandleTraits<U>::kWeak) {
        // An object of engine kind that is already gone reaches Lua as nil.
        if (!HandleTraits<U>::IsAlive(HandleTraits<U>::Hold(plain))) {
            lua_pushnil(L);
            return;
        }
    }
    const ClassInfo* cls = RequireClass(L, TypeId<U>());
    void* address = plain;
    bool dynamic = false;
    if constexpr (std::is_polymorphic_v<U>) {
        // A base pointer to a derived object is filed under the derived class if that class is
        // registered, so scripts see the derived members. The address moves to the start of the
        // whole object to match, which matters when the base part lies at an offset. If the
        // runtime class is unknown, the static class and the original address stay.
        if (typeid(*plain) != typeid(U)) {
            if (const ClassInfo* runtime = Registry::FromState(L)->ByType(typeid(*plain))) {
                cls = runtime;
                address = dynamic_cast<void*>(plain);
                dynamic = true;
            }
        }
    }
    // On a hit the userdata is already on the stack. A handle first made from a plain pointer has
    // no owner and takes one over as soon as the object is pushed with it; an owner already
    // present is kept.
    if (HandleBox* cached = HandleBox::PushCached(L, cls, address)) {
        if (!cached->owner && owner) cached->owner = std::move(owner);
        return;
    }
    if constexpr (HandleTraits<U>::kWeak) {
        using H = typename HandleTraits<U>::Holder;
        static_assert(alignof(H) <= 8, "weak holder must fit the userdata alignment");
        HandleBox* box = HandleBox::Create(L, cls, address, sizeof(H));
        // The order matters: until the holder exists the box must resolve to nothing, and the
        // holder's destructor is installed only once there is a holder to destroy. The real
        // resolver comes last. Were Hold to throw in between, the box left behind would not read
        // an unconstructed holder.
        box->resolve = &AlwaysGone;
        new (box->Holder()) H(HandleTraits<U>::Hold(plain));
        box->destroyHolder = &DestroyWeak<U>;
        box->resolve = dynamic ? &ResolveWeak<U, true> : &ResolveWeak<U, false>;
    } else {
        (void)dynamic;
        HandleBox* box = HandleBox::Create(L, cls, address, 0);
        // Without an explicit owner, the object's own shared ownership is used if it has any;
        // otherwise the box is unowned and the C++ side has to keep the object alive.
        box->owner = owner ? std::move(owner) : SharedFromThis(plain);
    }
}

// Checks the elements from 1 to the table's raw length, without metamethods, and stops at the
// first misfit. An empty table passes for every element type. The cost grows with the array, and
// nested vectors are walked in full.
template <class T>
bool IsArrayOf(lua_State* L, int index) {
    // A relative index would shift once an element is pushed, so it is made absolute: with 5
    // values on the stack, -1 becomes 5. Pseudo-indices do not survive this; the index must be a
    // real stack slot.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    int n = static_cast<int>(lua_objlen(L, index));
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, index, i);
        bool ok = Stack<T>::Is(L, -1);
        lua_pop(L, 1);
        if (!ok) return false;
    }
    return true;
}

}  // namespace detail

// Only real booleans fit, but Get follows Lua truth: nil and a missing value give false, while 0
// and the empty string give true.
template <>
struct Stack<bool> {
    static ParamType Param() { return {ParamKind::Boolean, -1, nullptr, "bool"}; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool Get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v); }
};

// Is accepts real numbers only, so the string "12" does not fit, although Get would convert it to
// 12 through lua_tonumber. Other non-numbers read as 0.
template <class T>
struct Stack<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static ParamType Param() {
        return {ParamKind::Number, -1, nullptr, detail::NumberName<T>(), std::is_integral_v<T>};
    }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i) {
        double d = lua_tonumber(L, i);
        if constexpr (std::is_floating_point_v<T>)
            return static_cast<T>(d);
        else
            return detail::ToInteger<T>(d);
    }
    // Numbers travel as lua_Number. With the usual double, integers beyond 2^53 may be rounded:
    // 9007199254740993 arrives as 9007199254740992.
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
};

// Goes through the underlying integer type, so values are clamped to its range but not compared
// with the enumerators: 999 read into an enum over uint8_t becomes 255, whether or not an
// enumerator has that value.
template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static ParamType Param() { return {ParamKind::Number, -1, nullptr, "enum", true}; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i) { return static_cast<T>(Stack<U>::Get(L, i)); }
    static void Push(lua_State* L, T v) { Stack<U>::Push(L, static_cast<U>(v)); }
};

template <>
struct Stack<std::string> {
    static ParamType Param() { return {ParamKind::String, -1, nullptr, "string"}; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string Get(lua_State* L, int i) {
        size_t len = 0;
        // The type is tested first because lua_tolstring turns a number into a string inside its
        // stack slot, which would change the caller's argument. A number therefore reads as an
        // empty text. The explicit length keeps embedded zero bytes.
        const char* s = lua_type(L, i) == LUA_TSTRING ? lua_tolstring(L, i, &len) : nullptr;
        return s ? std::string(s, len) : std::string();
    }
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
};

// Text valid while the Lua string stays on the stack (arguments of a call); nil gives null.
template <>
struct Stack<const char*> {
    static ParamType Param() { return {ParamKind::String, -1, nullptr, "string"}; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    // Any value that is not a string gives null, numbers included. The length is not passed on, so
    // a reader that stops at the zero byte misses what follows an embedded one.
    static const char* Get(lua_State* L, int i) {
        return lua_type(L, i) == LUA_TSTRING ? lua_tostring(L, i) : nullptr;
    }
    static void Push(lua_State* L, const char* v) {
        if (v)
            lua_pushstring(L, v);
        else
            lua_pushnil(L);
    }
};

// Byte arrays are Lua strings of their bytes.
template <>
struct Stack<std::vector<std::uint8_t>> {
    static ParamType Param() { return {ParamKind::Bytes, -1, nullptr, "bytes"}; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::vector<std::uint8_t> Get(lua_State* L, int i) {
        size_t len = 0;
        const char* s = lua_type(L, i) == LUA_TSTRING ? lua_tolstring(L, i, &len) : nullptr;
        if (!s) return {};
        const auto* p = reinterpret_cast<const std::uint8_t*>(s);
        return std::vector<std::uint8_t>(p, p + len);
    }
    static void Push(lua_State* L, const std::vector<std::uint8_t>& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
};

// Other vectors are Lua arrays.
template <class E>
struct Stack<std::vector<E>, std::enable_if_t<!std::is_same_v<E, std::uint8_t>>> {
    // The element check travels as a function pointer, so code that matches arguments can test an
    // array without knowing E.
    static ParamType Param() { return {ParamKind::Array, -1, &detail::IsArrayOf<E>, "array"}; }
    static bool Is(lua_State* L, int i) {
        return lua_type(L, i) == LUA_TTABLE && detail::IsArrayOf<E>(L, i);
    }
    // Elements are converted without being tested; one that does not fit becomes whatever
    // Stack<E>::Get makes of it. If E is a handle class, Get dereferences each element, so Is must
    // have passed before.
    static std::vector<E> Get(lua_State* L, int i) {
        std::vector<E> out;
        if (lua_type(L, i) != LUA_TTABLE) return out;
        i = i < 0 ? lua_gettop(L) + i + 1 : i;
        int n = static_cast<int>(lua_objlen(L, i));
        out.reserve(n);
        for (int k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, k);
            out.push_back(Stack<E>::Get(L, -1));
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const std::vector<E>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (size_t k = 0; k < v.size(); ++k) {
            Stack<E>::Push(L, v[k]);
            // Lua arrays start at 1, so v[0] lands in slot 1. The table sits just below the
            // element that rawseti pops.
            lua_rawseti(L, -2, static_cast<int>(k + 1));
        }
    }
};

template <>
struct Stack<Nil> {
    static ParamType Param() { return {ParamKind::Value, -1, nullptr, "nil"}; }
    // A missing argument counts as nil too.
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i); }
    static Nil Get(lua_State*, int) { return {}; }
    static void Push(lua_State* L, Nil) { lua_pushnil(L); }
};

// Push only: lets a literal nullptr be handed to Lua as nil, with nothing to read back.
template <>
struct Stack<std::nullptr_t> {
    static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
};

template <>
struct Stack<LuaRef> {
    static ParamType Param() { return {ParamKind::Value, -1, nullptr, "object"}; }
    static bool Is(lua_State*, int) { return true; }
    static LuaRef Get(lua_State* L, int i) { return LuaRef(L, i); }
    static void Push(lua_State* L, const LuaRef& v) { v.Push(L); }
};

template <>
struct Stack<LuaFunction> {
    static ParamType Param() { return {ParamKind::Function, -1, nullptr, "function"}; }
    // A boxed delegate counts as a function, so a delegate that reached Lua as a box can be passed
    // back wherever a function is expected.
    static bool Is(lua_State* L, int i) {
        return lua_type(L, i) == LUA_TFUNCTION || DelegateBox::From(L, i);
    }
    static LuaFunction Get(lua_State* L, int i) { return LuaFunction(L, i); }
    static void Push(lua_State* L, const LuaFunction& v) { v.Push(L); }
};

template <>
struct Stack<LuaTable> {
    static ParamType Param() { return {ParamKind::Table, -1, nullptr, "table"}; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
    static LuaTable Get(lua_State* L, int i) { return LuaTable(L, i); }
    static void Push(lua_State* L, const LuaTable& v) { v.Push(L); }
};

// The two directions mirror each other. A delegate with a self is pushed as a box, and reading the
// box yields a delegate on the same core; one without a self is pushed as its bare function, and
// reading that makes a new delegate around it. A dead delegate becomes nil, and anything
// unsuitable reads as an empty delegate.
template <class S>
struct Stack<Delegate<S>> {
    static ParamType Param() { return {ParamKind::Function, -1, nullptr, "delegate"}; }
    static bool Is(lua_State* L, int i) { return Stack<LuaFunction>::Is(L, i); }
    static Delegate<S> Get(lua_State* L, int i) {
        if (DelegateBox* box = DelegateBox::From(L, i)) return Delegate<S>(box->core);
        if (lua_type(L, i) == LUA_TFUNCTION) return Delegate<S>(LuaFunction(L, i));
        return {};
    }
    static void Push(lua_State* L, const Delegate<S>& v) {
        if (!v.IsAlive())
            lua_pushnil(L);
        else if (!v.Core()->HasSelf())
            v.Core()->Function().Push(L);
        else
            DelegateBox::Push(L, v.Core());
    }
};

template <>
struct Stack<Value> {
    static ParamType Param() { return {ParamKind::Value, -1, nullptr, "object"}; }
    static bool Is(lua_State*, int) { return true; }
    static Value Get(lua_State* L, int i) {
        switch (lua_type(L, i)) {
            case LUA_TBOOLEAN:
                return Value(lua_toboolean(L, i) != 0);
            case LUA_TNUMBER:
                return Value(static_cast<double>(lua_tonumber(L, i)));
            case LUA_TSTRING:
                return Value(Stack<std::string>::Get(L, i));
            case LUA_TFUNCTION:
                return Value(LuaFunction(L, i));
            case LUA_TTABLE:
                return Value(LuaTable(L, i));
            // Nil, missing arguments, coroutines and userdata, handles among them, all end up as
            // Nil.
            default:
                return Value(Nil{});
        }
    }
    static void Push(lua_State* L, const Value& v) {
        // The alternative held at run time selects the conversion, so every alternative of Value
        // needs its own Stack specialisation.
        std::visit([L](const auto& x) { Stack<std::decay_t<decltype(x)>>::Push(L, x); }, v);
    }
};

// Matches like a single T, repeated. Since Get takes everything up to the top, it must be the last
// parameter: from index 3 with 5 values on the stack it collects three, and from an index above
// the top none.
template <class T>
struct Stack<Variadic<T>> {
    static ParamType Param() { return Stack<T>::Param(); }
    // Takes the arguments from `i` to the top of the stack.
    static Variadic<T> Get(lua_State* L, int i) {
        Variadic<T> out;
        int top = lua_gettop(L);
        for (; i <= top; ++i) out.values.push_back(Stack<T>::Get(L, i));
        return out;
    }
};

// Pointers to registered classes: handles, nil for null.
template <class T>
struct Stack<T*, std::enable_if_t<detail::kIsHandleClass<T>>> {
    using U = std::remove_cv_t<T>;
    // The name stays empty because Registry::TypeName supplies the class's full name for handles.
    static ParamType Param() { return {ParamKind::Handle, TypeId<U>(), nullptr, ""}; }
    // Tests the class only and accepts derived classes. Whether the object still exists is not
    // looked at, so a fitting handle can still convert to null.
    static bool Is(lua_State* L, int i) {
        HandleBox* box = HandleBox::From(L, i);
        return box && box->cls->IsA(TypeId<U>());
    }
    static T* Get(lua_State* L, int i) {
        return static_cast<T*>(Binder::ObjectAt(L, i, TypeId<U>()));
    }
    static void Push(lua_State* L, T* v) { detail::PushObject(L, v, nullptr); }
};

template <class T>
struct Stack<std::shared_ptr<T>, std::enable_if_t<detail::kIsHandleClass<T>>> {
    using U = std::remove_cv_t<T>;
    static ParamType Param() { return {ParamKind::Handle, TypeId<U>(), nullptr, ""}; }
    static bool Is(lua_State* L, int i) { return Stack<T*>::Is(L, i); }
    static std::shared_ptr<T> Get(lua_State* L, int i) {
        T* object = Stack<T*>::Get(L, i);
        if (!object) return {};
        // The aliasing constructor shares the box's owner but points at the T object, which may be
        // a base part at another address. If the box has no owner, the result points at the object
        // without keeping it alive.
        return std::shared_ptr<T>(HandleBox::From(L, i)->owner, object);
    }
    static void Push(lua_State* L, const std::shared_ptr<T>& v) {
        detail::PushObject(L, v.get(),
                           std::const_pointer_cast<void>(std::static_pointer_cast<const void>(v)));
    }
};

// Registered classes by reference (a live handle is required) or by value (a copy is
// pushed as a new owned handle).
template <class T>
struct Stack<T, std::enable_if_t<detail::kIsHandleClass<T>>> {
    using U = std::remove_cv_t<T>;
    static ParamType Param() { return {ParamKind::HandleRef, TypeId<U>(), nullptr, ""}; }
    // Stricter than the pointer form: the object must also resolve right now, because Get
    // dereferences the pointer without a test of its own.
    static bool Is(lua_State* L, int i) {
        return Stack<T*>::Is(L, i) && Stack<T*>::Get(L, i) != nullptr;
    }
    static T& Get(lua_State* L, int i) { return *Stack<T*>::Get(L, i); }
    // Each push of a copyable class makes a new object, so pushing the same value twice gives two
    // distinct handles, and changes made by a script do not reach the original. Classes that
    // cannot be copied, and weakly held ones, are pushed as handles to the original itself.
    static void Push(lua_State* L, const T& v) {
        if constexpr (std::is_copy_constructible_v<U> && !HandleTraits<U>::kWeak)
            Stack<std::shared_ptr<U>>::Push(L, std::make_shared<U>(v));
        else
            Stack<T*>::Push(L, const_cast<U*>(&v));
    }
};

}  // namespace kiln::lua

// The engine's value types and weak engine handles, so that every user of the conversions sees
// them (a unit that missed them would hold engine objects unowned).
#include "luavm/engine/EngineStacks.h"
