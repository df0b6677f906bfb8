#include "luavm/OverloadSet.h"

#include <algorithm>
#include <cmath>

#include "luavm/Binder.h"

namespace kiln::lua {

namespace {

// Whether the number argument at `index` would lose a fraction as parameter `p`.
inline bool Truncates(lua_State* L, int index, const ParamType& p) {
    if (p.kind != ParamKind::Number || !p.integral || lua_type(L, index) != LUA_TNUMBER)
        return false;
    const lua_Number d = lua_tonumber(L, index);
    return std::isfinite(d) && d != std::trunc(d);
}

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

int OverloadSet::Truncations(lua_State* L, const Overload& o) {
    if (!o.hasIntegral) return 0;
    const int n = lua_gettop(L);
    const int last = o.count - 1;
    int lost = 0;
    for (int k = 1; k <= n; ++k) {
        const ParamType& p = o.params[std::min(k - 1, last)];
        if (Truncates(L, k, p)) ++lost;
    }
    return lost;
}

void OverloadSet::Add(Overload o) {
    if (o.hasFloating) hasFloating = true;
    overloads.push_back(std::move(o));
}

const Overload* OverloadSet::Pick(lua_State* L) const {
    const Overload* best = nullptr;
    int bestLost = 0;
    for (const Overload& o : overloads) {
        if (!Fits(L, o)) continue;
        // Without a floating-point form nothing can do better than the first fit.
        if (!hasFloating) return &o;
        const int lost = Truncations(L, o);
        if (lost == 0) return &o;
        if (!best || lost < bestLost) {
            best = &o;
            bestLost = lost;
        }
    }
    return best;
}

}  // namespace kiln::lua
