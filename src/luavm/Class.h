#pragma once

#include <lua.hpp>

#include <concepts>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "luavm/ClassInfo.h"
#include "luavm/HandleTraits.h"
#include "luavm/Registry.h"
#include "luavm/Stack.h"
#include "luavm/TypeId.h"

namespace kiln::lua {

namespace detail {

template <class A>
using ArgStack = Stack<std::remove_cv_t<std::remove_reference_t<A>>>;

template <class A>
struct IsVariadic : std::false_type {};
template <class E>
struct IsVariadic<Variadic<E>> : std::true_type {};

template <class... A>
constexpr bool LastIsVariadic() {
    if constexpr (sizeof...(A) == 0)
        return false;
    else
        return IsVariadic<
            std::decay_t<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>>::value;
}

template <class R>
ParamType ResultParam() {
    if constexpr (std::is_void_v<R>)
        return {ParamKind::Value, -1, nullptr, "void"};
    else
        return ArgStack<R>::Param();
}

template <class R>
void PushResult(lua_State* L, R&& value) {
    using U = std::remove_cv_t<std::remove_reference_t<R>>;
    if constexpr (std::is_lvalue_reference_v<R> && kIsHandleClass<U>)
        Stack<U*>::Push(L, const_cast<U*>(&value));  // a reference to a shell object
    else
        Stack<std::decay_t<R>>::Push(L, std::forward<R>(value));
}

// Calls `call` and pushes its result; returns the number of results.
template <class R, class F>
int Finish(lua_State* L, F&& call) {
    if constexpr (std::is_void_v<R>) {
        call();
        return 0;
    } else {
        PushResult<R>(L, call());
        return 1;
    }
}

// Compile-time form of the argument test of one parameter.
template <class A>
bool ArgFits(lua_State* L, int index) {
    const ParamType p = ArgStack<A>::Param();
    const int t = lua_type(L, index);
    if (!((p.Mask() >> t) & 1u)) return false;
    return !p.NeedsFullTest(t) || Binder::Matches(L, index, p);
}

template <class... A, size_t... I>
bool ArgsFit(lua_State* L, int first, std::index_sequence<I...>) {
    if (lua_gettop(L) != first - 1 + static_cast<int>(sizeof...(A))) return false;
    return (ArgFits<A>(L, first + static_cast<int>(I)) && ...);
}

template <class F>
struct FnTraits;

template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    static constexpr bool kMember = false;
    using Result = R;
    static std::vector<ParamType> Params() { return {ArgStack<A>::Param()...}; }
    static constexpr bool kVariadic = LastIsVariadic<A...>();
    template <class T>
    static bool Fit(lua_State* L) {
        return ArgsFit<A...>(L, 1, std::index_sequence_for<A...>{});
    }
    template <class T, size_t... I>
    static int Call(lua_State* L, R (*f)(A...), void*, std::index_sequence<I...>) {
        return Finish<R>(L, [&]() -> R { return f(ArgStack<A>::Get(L, int(I) + 1)...); });
    }
    template <class T>
    static int Invoke(lua_State* L, R (*f)(A...), void* object) {
        return Call<T>(L, f, object, std::index_sequence_for<A...>{});
    }
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {
    template <class T>
    static int Invoke(lua_State* L, R (*f)(A...) noexcept, void* object) {
        return FnTraits<R (*)(A...)>::template Invoke<T>(L, f, object);
    }
};

template <class M, class C, class R, class... A>
struct MemberFnTraits {
    static constexpr bool kMember = true;
    using Result = R;
    static std::vector<ParamType> Params() { return {ArgStack<A>::Param()...}; }
    static constexpr bool kVariadic = LastIsVariadic<A...>();
    template <class T>
    static bool Fit(lua_State* L) {
        return ArgsFit<T*, A...>(L, 1, std::index_sequence_for<T*, A...>{});
    }
    template <class T, size_t... I>
    static int Call(lua_State* L, M f, void* object, std::index_sequence<I...>) {
        C* self = static_cast<T*>(object);
        return Finish<R>(L, [&]() -> R { return (self->*f)(ArgStack<A>::Get(L, int(I) + 2)...); });
    }
    template <class T>
    static int Invoke(lua_State* L, M f, void* object) {
        return Call<T>(L, f, object, std::index_sequence_for<A...>{});
    }
};

template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...)> : MemberFnTraits<R (C::*)(A...), C, R, A...> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const> : MemberFnTraits<R (C::*)(A...) const, const C, R, A...> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : MemberFnTraits<R (C::*)(A...) noexcept, C, R, A...> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const noexcept>
    : MemberFnTraits<R (C::*)(A...) const noexcept, const C, R, A...> {};

template <class T, class F>
int InvokeTarget(lua_State* L, const Overload& o, void* object) {
    return FnTraits<F>::template Invoke<T>(L, o.Load<F>(), object);
}

// The dispatcher of a member with a single overload: the generic one with the call inlined.
template <class T, class F>
int DispatchOne(lua_State* L) {
    const auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
    const Overload& o = set->overloads.front();
    bool fits = false;
    if constexpr (FnTraits<F>::kVariadic)
        fits = OverloadSet::Fits(L, o);
    else
        fits = FnTraits<F>::template Fit<T>(L);
    if (!fits) Binder::Raise(L, set->errorText);
    void* object = nullptr;
    if constexpr (FnTraits<F>::kMember) {
        object = Binder::ObjectAt(L, 1, o.ownerId);
        if (!object) Binder::RaiseIndexError(L, set->name);
    }
    int results = -1;
    try {
        results = FnTraits<F>::template Invoke<T>(L, o.Load<F>(), object);
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
    } catch (...) {
        lua_pushstring(L, "unknown C++ exception");
    }
    // Every C++ object of the call is gone here; the message is on the Lua stack.
    if (results < 0) return lua_error(L);
    return results;
}

template <class F>
struct IsPlainFunction : std::false_type {};
template <class R, class... A>
struct IsPlainFunction<R (*)(A...)> : std::true_type {};
template <class R, class... A>
struct IsPlainFunction<R (*)(A...) noexcept> : std::true_type {};

template <class F>
struct StaticCall;
template <class R, class... A>
struct StaticCall<R (*)(A...)> {
    template <size_t... I>
    static int Run(lua_State* L, R (*f)(A...), std::index_sequence<I...>) {
        return Finish<R>(L, [&]() -> R { return f(ArgStack<A>::Get(L, int(I) + 1)...); });
    }
    static int Call(lua_State* L, void* function) {
        return Run(L, reinterpret_cast<R (*)(A...)>(function), std::index_sequence_for<A...>{});
    }
};
template <class R, class... A>
struct StaticCall<R (*)(A...) noexcept> : StaticCall<R (*)(A...)> {};

// The body of a static member's dispatcher with a single overload: tests the arguments,
// converts them straight from the stack and calls `function`, without reaching the overload set
// (upvalue 2) unless the arguments do not fit.
template <class F>
inline int CallStatic(lua_State* L, void* function) {
    bool fits = false;
    if constexpr (FnTraits<F>::kVariadic) {
        const auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(2)));
        fits = OverloadSet::Fits(L, set->overloads.front());
    } else {
        fits = FnTraits<F>::template Fit<void>(L);
    }
    if (!fits) {
        const auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(2)));
        Binder::Raise(L, set->errorText);
    }
    int results = -1;
    try {
        results = StaticCall<F>::Call(L, function);
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
    } catch (...) {
        lua_pushstring(L, "unknown C++ exception");
    }
    // Every C++ object of the call is gone here; the message is on the Lua stack.
    if (results < 0) return lua_error(L);
    return results;
}

// The dispatcher of a static member with a single overload: the function pointer is upvalue 1.
template <class F>
int DispatchStatic(lua_State* L) {
    return CallStatic<F>(L, lua_touserdata(L, lua_upvalueindex(1)));
}

// Static functions of one signature also get dispatchers of their own, each reading its
// function from a fixed slot: a call then makes no C API call to fetch its target (a
// measurable share of a short call). The slots go to the first functions of each signature
// registered (the same function keeps its slot); later ones use DispatchStatic.
template <class F>
struct StaticSlots {
    static constexpr std::size_t kCount = 16;
    static inline void* functions[kCount] = {};
};

template <class F, std::size_t Slot>
int DispatchStaticSlot(lua_State* L) {
    return CallStatic<F>(L, StaticSlots<F>::functions[Slot]);
}

template <class F, std::size_t... S>
lua_CFunction SlotDispatcher(std::size_t slot, std::index_sequence<S...>) {
    static constexpr lua_CFunction dispatchers[] = {&DispatchStaticSlot<F, S>...};
    return dispatchers[slot];
}

// The dispatcher for `function`: a slot's when one is free or already its own, else the
// upvalue form.
template <class F>
lua_CFunction StaticDispatcher(void* function) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto& functions = StaticSlots<F>::functions;
    for (std::size_t slot = 0; slot < StaticSlots<F>::kCount; ++slot) {
        if (!functions[slot]) functions[slot] = function;
        if (functions[slot] == function)
            return SlotDispatcher<F>(slot, std::make_index_sequence<StaticSlots<F>::kCount>{});
    }
    return &DispatchStatic<F>;
}

template <class T, class... A, size_t... I>
int Construct(lua_State* L, std::index_sequence<I...>) {
    Stack<std::shared_ptr<T>>::Push(L, std::make_shared<T>(ArgStack<A>::Get(L, int(I) + 1)...));
    return 1;
}

template <class T, class... A>
int InvokeConstructor(lua_State* L, const Overload&, void*) {
    return Construct<T, A...>(L, std::index_sequence_for<A...>{});
}

template <class T>
void ToStringOf(lua_State* L, void* object) {
    Stack<std::string>::Push(L, std::string(static_cast<T*>(object)->ToString()));
}

}  // namespace detail

// The declarative registration table of one class:
//
//   lua::Class<Resourcer>(registry, "Core.Utilities.Resourcer")
//       .base<Object>()
//       .ctor<>().ctor<std::string>()
//       .func("Recycle", &Resourcer::Recycle)       // instance or static, overloads merge
//       .var("count", &Resourcer::count)            // field (static: pointer to a variable)
//       .prop("Name", &Resourcer::GetName, &Resourcer::SetName)
//       .delegate<void(int)>("OnDone");             // factory Resourcer.OnDone(f [, self])
//
// Without a registry argument the class goes into Registry::Global().
template <class T>
class Class {
public:
    explicit Class(const std::string& fullName) : Class(Registry::Global(), fullName) {}
    Class(Registry& registry, const std::string& fullName)
        : m_info(registry.Declare(TypeId<T>(), typeid(T), fullName)) {
        m_info.weak = HandleTraits<T>::kWeak;
        if constexpr (std::equality_comparable<T> || HandleTraits<T>::kWeak) m_info.hasEq = true;
        if constexpr (requires(T & t) {
                          { t.ToString() } -> std::convertible_to<std::string>;
                      })
            m_info.toString = &detail::ToStringOf<T>;
    }

    template <class B>
    Class& base() {
        static_assert(std::is_base_of_v<B, T>);
        m_info.baseId = TypeId<B>();
        m_info.toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }

    // "__eq" for a class without operator==; objects compare by identity.
    Class& eq() {
        m_info.hasEq = true;
        return *this;
    }

    // A method: a member function pointer (instance) or a function pointer (static). Several
    // calls with one name merge into one Lua function choosing by argument count and types.
    template <class F>
    Class& func(const std::string& name, F f) {
        using Tr = detail::FnTraits<F>;
        MemberInfo& m = m_info.Member(name, MemberKind::Method, !Tr::kMember);
        m.isPublic = m_public;
        Overload o;
        o.invoke = &detail::InvokeTarget<T, F>;
        o.direct = &detail::DispatchOne<T, F>;
        if constexpr (detail::IsPlainFunction<F>::value) {
            o.function = reinterpret_cast<void*>(f);
            o.staticDirect = detail::StaticDispatcher<F>(o.function);
        }
        o.isStatic = !Tr::kMember;
        o.ownerId = TypeId<T>();
        if (Tr::kMember) o.params.push_back(Stack<T*>::Param());
        for (const ParamType& p : Tr::Params()) o.params.push_back(p);
        o.variadic = Tr::kVariadic;
        o.result = detail::ResultParam<typename Tr::Result>();
        o.Store(f);
        AddOverload(m, std::move(o),
                    "invalid arguments to method: " + m_info.fullName + "." + name);
        return *this;
    }

    // A hand-written Lua function on the class table.
    Class& func(const std::string& name, lua_CFunction f) {
        MemberInfo& m = m_info.Member(name, MemberKind::Function, true);
        m.function = f;
        m.isPublic = m_public;
        return *this;
    }

    // "New" with these parameter types; objects made so are owned by their handle.
    template <class... A>
    Class& ctor() {
        static_assert(!HandleTraits<T>::kWeak, "engine objects are not made by New");
        MemberInfo& m = m_info.Member("New", MemberKind::Constructor, true);
        m.isPublic = m_public;
        Overload o;
        o.invoke = &detail::InvokeConstructor<T, A...>;
        o.ownerId = TypeId<T>();
        o.params = {detail::ArgStack<A>::Param()...};
        o.result = Stack<T*>::Param();
        AddOverload(m, std::move(o),
                    "invalid arguments to ctor method: " + m_info.fullName + ".New");
        return *this;
    }

    // An instance field; read-only when const.
    template <class M, class C>
    Class& var(const std::string& name, M C::*field) {
        Variable& v =
            NewVariable(name, MemberKind::Field, false, Stack<std::remove_cv_t<M>>::Param());
        Variable::StoreIn(v.getTarget, field);
        v.get = [](lua_State* L, const Variable& self, void* object) {
            auto f = Variable::LoadFrom<M C::*>(self.getTarget);
            Stack<std::remove_cv_t<M>>::Push(L, static_cast<T*>(object)->*f);
        };
        if constexpr (!std::is_const_v<M> && std::is_copy_assignable_v<M>) {
            v.set = [](lua_State* L, const Variable& self, void* object, int value) {
                auto f = Variable::LoadFrom<M C::*>(self.getTarget);
                static_cast<T*>(object)->*f = detail::ArgStack<M>::Get(L, value);
            };
        }
        return *this;
    }

    // A static variable; read-only when const.
    template <class V>
    Class& var(const std::string& name, V* variable) {
        Variable& v =
            NewVariable(name, MemberKind::Field, true, Stack<std::remove_cv_t<V>>::Param());
        Variable::StoreIn(v.getTarget, variable);
        v.get = [](lua_State* L, const Variable& self, void*) {
            Stack<std::remove_cv_t<V>>::Push(L, *Variable::LoadFrom<V*>(self.getTarget));
        };
        if constexpr (!std::is_const_v<V> && std::is_copy_assignable_v<V>) {
            v.set = [](lua_State* L, const Variable& self, void*, int value) {
                *Variable::LoadFrom<V*>(self.getTarget) = detail::ArgStack<V>::Get(L, value);
            };
        }
        return *this;
    }

    // A property with a getter and optional setter: member functions (instance) or function
    // pointers (static). Without a setter it is read-only.
    template <class G>
    Class& prop(const std::string& name, G getter) {
        return prop(name, getter, nullptr);
    }
    template <class G, class S>
    Class& prop(const std::string& name, G getter, S setter) {
        using GT = detail::FnTraits<G>;
        using R = std::remove_cv_t<std::remove_reference_t<typename GT::Result>>;
        Variable& v = NewVariable(name, MemberKind::Property, !GT::kMember, Stack<R>::Param());
        Variable::StoreIn(v.getTarget, getter);
        v.get = [](lua_State* L, const Variable& self, void* object) {
            auto g = Variable::LoadFrom<G>(self.getTarget);
            if constexpr (GT::kMember)
                detail::PushResult<typename GT::Result>(L, (static_cast<T*>(object)->*g)());
            else
                detail::PushResult<typename GT::Result>(L, g());
        };
        if constexpr (!std::is_null_pointer_v<S>) {
            Variable::StoreIn(v.setTarget, setter);
            v.set = [](lua_State* L, const Variable& self, void* object, int value) {
                auto s = Variable::LoadFrom<S>(self.setTarget);
                if constexpr (GT::kMember)
                    (static_cast<T*>(object)->*s)(detail::ArgStack<R>::Get(L, value));
                else
                    s(detail::ArgStack<R>::Get(L, value));
            };
        }
        return *this;
    }

    // A delegate factory on the class table: `Name(func [, self])` returns a delegate.
    template <class Signature>
    Class& delegate(const std::string& name) {
        m_info.Member(name, MemberKind::Delegate, true);
        return *this;
    }

    // The class is known to the reflection metadata only (no Lua table; handles of its objects
    // offer no members).
    Class& reflectOnly() {
        m_info.scriptTable = false;
        return *this;
    }
    // The class is one of the general-purpose (standard-library) classes, not the shell's own.
    Class& standardLibrary() {
        m_info.standardLibrary = true;
        return *this;
    }
    // The members declared after this call are non-public: in the reflection metadata only.
    Class& nonPublic() {
        m_public = false;
        return *this;
    }

    ClassInfo& Info() { return m_info; }

private:
    void AddOverload(MemberInfo& m, Overload o, const std::string& errorText) {
        o.Finish();
        if (!m.overloads) {
            m.overloads = std::make_unique<OverloadSet>();
            m.overloads->name = m.name;
            m.overloads->errorText = errorText;
        }
        if (!o.isStatic) m.isStatic = false;
        m.overloads->Add(std::move(o));
    }

    Variable& NewVariable(const std::string& name, MemberKind kind, bool isStatic, ParamType type) {
        MemberInfo& m = m_info.Member(name, kind, isStatic);
        m.isPublic = m_public;
        m.kind = kind;
        m.isStatic = isStatic;
        m.variable = std::make_unique<Variable>();
        Variable& v = *m.variable;
        v.name = name;
        v.fullName = m_info.fullName + "." + name;
        v.kind = kind;
        v.isStatic = isStatic;
        v.ownerId = TypeId<T>();
        v.type = type;
        return v;
    }

    ClassInfo& m_info;
    bool m_public = true;
};

}  // namespace kiln::lua
