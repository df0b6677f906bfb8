#include "luavm/OverloadSet.h"

#include "luavm/Binder.h"

namespace kiln::lua {

namespace {

inline bool ArgFits(lua_State* L, int index, const ParamType& p, std::uint16_t mask) {
    const int t = lua_type(L, index);
    if (!((mask >> t) & 1u)) return false;
    return !p.NeedsFullTest(t) || Binder::Matches(L, index, p);
}

}  // namespace

bool OverloadSet::Fits(lua_State* L, const Overload& o) {
    const int n = lua_gettop(L);
    const int count = o.count;
    const int fixed = o.variadic ? count - 1 : count;
    if (o.variadic ? n < fixed : n != count) return false;
    const ParamType* params = o.params.data();
    const std::uint16_t* masks = o.masks.data();
    for (int k = 0; k < fixed; ++k)
        if (!ArgFits(L, k + 1, params[k], masks[k])) return false;
    for (int k = fixed + 1; k <= n; ++k)
        if (!ArgFits(L, k, params[count - 1], masks[count - 1])) return false;
    return true;
}

const Overload* OverloadSet::Pick(lua_State* L) const {
    for (const Overload& o : overloads)
        if (Fits(L, o)) return &o;
    return nullptr;
}

}  // namespace kiln::lua
