#pragma once

#include <type_traits>

#include "engine/Handle.h"
#include "engine/Object.h"
#include "luavm/HandleTraits.h"

// Engine objects (scene objects and components) reach Lua as weak handles: a script that keeps
// one after the object is destroyed sees nil instead of freed memory.
template <class T>
struct kiln::lua::HandleTraits<T, std::enable_if_t<std::is_base_of_v<kiln::engine::Object, T>>> {
    static constexpr bool kWeak = true;
    using Holder = kiln::engine::Handle<T>;
    static Holder Hold(T* object) { return Holder(object); }
    static bool IsAlive(const Holder& holder) { return static_cast<bool>(holder); }
    static T* Get(const Holder& holder) { return holder.Get(); }
};
