/*
 * Binds Tick for scripts without Register, so a script's tick enters the list through its
 * constructor.
 */
#include "core/Tick.h"
#include "luavm/Lua.h"

namespace Tovi::Utils {

void RegisterTickLua(kiln::lua::Registry& registry) {
    kiln::lua::Class<Tick>(registry, "Tovi.Utils.Tick")
        .ctor<>()
        .func("Update", &Tick::Update)
        .var("isValid", &Tick::isValid)
        .var("isPause", &Tick::isPause);
}

}  // namespace Tovi::Utils
