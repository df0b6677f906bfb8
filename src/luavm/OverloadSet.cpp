#include "luavm/OverloadSet.h"

#include "luavm/Binder.h"

namespace kiln::lua {

const Overload* OverloadSet::Pick(lua_State* L) const {
    const int n = lua_gettop(L);
    for (const Overload& o : overloads) {
        const int count = static_cast<int>(o.params.size());
        const int fixed = o.variadic ? count - 1 : count;
        if (o.variadic ? n < fixed : n != count) continue;
        bool fits = true;
        for (int k = 0; k < fixed && fits; ++k) fits = Binder::Matches(L, k + 1, o.params[k]);
        for (int k = fixed + 1; k <= n && fits; ++k) fits = Binder::Matches(L, k, o.params.back());
        if (fits) return &o;
    }
    return nullptr;
}

}  // namespace kiln::lua
