#pragma once

#include <vector>

namespace kiln::lua {

// A trailing parameter that takes every remaining Lua argument, each converted to T
// (`Logger.LogWarning(format, args...)`).
template <class T>
struct Variadic {
    std::vector<T> values;
};

}  // namespace kiln::lua
