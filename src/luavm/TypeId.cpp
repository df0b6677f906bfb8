/*
 * Hands out process-wide ids from an atomic counter, starting at 0.
 */
#include "luavm/TypeId.h"

#include <atomic>

namespace kiln::lua {

int NextTypeId() {
    static std::atomic<int> next{0};
    return next++;
}

}  // namespace kiln::lua
