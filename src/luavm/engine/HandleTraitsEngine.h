#pragma once

#include <type_traits>

#include "engine/Handle.h"
#include "engine/Object.h"
#include "luavm/HandleTraits.h"

namespace kiln::lua {

// Engine objects (scene objects, components, later assets) reach Lua as weak handles: the Lua
// handle holds an engine `Handle<T>`, so an object destroyed by its owner shows as gone. Member
// access through such a handle raises "attempt to index <member> on a nil value", pushing a
// destroyed object gives nil and `IsNull(h)` is true.
//
// "luavm/Stack.h" includes this (through EngineStacks.h), so every unit that converts an engine
// class sees it.
template <class T>
struct HandleTraits<T, std::enable_if_t<std::is_base_of_v<engine::Object, T>>> {
    static constexpr bool kWeak = true;
    using Holder = engine::Handle<T>;
    static Holder Hold(T* object) { return Holder(object); }
    static bool IsAlive(const Holder& holder) { return holder.Get() != nullptr; }
    static T* Get(const Holder& holder) { return holder.Get(); }
};

}  // namespace kiln::lua
