// Lua registration of MathUtil (class "Core.Utilities.MathUtil").
#include "core/MathUtil.h"
#include "core/CoreLua.h"
#include "luavm/Lua.h"

namespace Core {

// Binds MathUtil's static functions under one Lua class name. Int, Float, Long and Random are
// overloaded, so each overload has its own func call under the shared name, and the static_cast
// selects it; a bare &MathUtil::Int would be ambiguous and not compile. IsNumeric has a single
// form and needs no cast. An overload added to MathUtil is not bound until it gets a line here.
void CoreLua::RegisterMathUtilLua(kiln::lua::Registry& registry) {
    using Utilities::MathUtil;
    using S = const std::string&;
    // Numbers, texts and booleans take the standard conversions.
    kiln::lua::Class<MathUtil>(registry, "Core.Utilities.MathUtil")
        .ctor<>()
        .func("Int", static_cast<int32_t (*)(double)>(&MathUtil::Int))
        .func("Int", static_cast<int32_t (*)(S)>(&MathUtil::Int))
        .func("Int", static_cast<int32_t (*)(bool)>(&MathUtil::Int))
        .func("Float", static_cast<float (*)(double)>(&MathUtil::Float))
        .func("Float", static_cast<float (*)(S)>(&MathUtil::Float))
        .func("Float", static_cast<float (*)(bool)>(&MathUtil::Float))
        .func("Long", static_cast<int64_t (*)(double)>(&MathUtil::Long))
        .func("Long", static_cast<int64_t (*)(S)>(&MathUtil::Long))
        .func("Long", static_cast<int64_t (*)(bool)>(&MathUtil::Long))
        .func("Random", static_cast<int (*)(int, int)>(&MathUtil::Random))
        .func("Random", static_cast<float (*)(float, float)>(&MathUtil::Random))
        .func("IsNumeric", &MathUtil::IsNumeric);
}

}  // namespace Core
