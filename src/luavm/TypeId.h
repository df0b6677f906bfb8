#pragma once

#include <type_traits>

namespace kiln::lua {

int NextTypeId();

// A small process-wide number per C++ type, the runtime class id of registered classes.
template <class T>
int TypeId() {
    static_assert(std::is_same_v<T, std::remove_cv_t<T>>);
    static const int id = NextTypeId();
    return id;
}

}  // namespace kiln::lua
