#pragma once

#include <type_traits>

namespace kiln::lua {

// How a handle holds an object of class T.
//
// By default (kWeak false) a handle keeps a shell object alive through a shared_ptr until the
// handle is collected; a raw pointer to an object not owned by a shared_ptr is held unowned.
//
// An object of "engine kind" may be destroyed by its owner while Lua holds it. Its traits hold
// it weakly: specialise HandleTraits (the second parameter allows enable_if on a base class):
//
//   template <class T>
//   struct HandleTraits<T, std::enable_if_t<std::is_base_of_v<engine::Object, T>>> {
//       static constexpr bool kWeak = true;
//       using Holder = engine::WeakRef<T>;            // copyable, alignment <= 8
//       static Holder Hold(T* object);
//       static bool IsAlive(const Holder& holder);
//       static T* Get(const Holder& holder);          // only called while alive
//   };
//
// Every access through a weak handle then checks liveness; a destroyed object behaves as nil.
template <class T, class Enable = void>
struct HandleTraits {
    static constexpr bool kWeak = false;
};

}  // namespace kiln::lua
