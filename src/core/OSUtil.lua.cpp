// Lua registration of OSUtil (class "Core.Utilities.OSUtil").
#include "core/OSUtil.h"
#include "core/CoreLua.h"
#include "luavm/Lua.h"

namespace Core {

// Binds ClearMemory as a function, but NetAvailable and IsWifi as properties, so scripts read
// those two like fields instead of calling them.
void CoreLua::RegisterOSUtilLua(kiln::lua::Registry& registry) {
    using Utilities::OSUtil;
    kiln::lua::Class<OSUtil>(registry, "Core.Utilities.OSUtil")
        .ctor<>()
        .func("ClearMemory", &OSUtil::ClearMemory)
        .prop("NetAvailable", &OSUtil::NetAvailable)
        .prop("IsWifi", &OSUtil::IsWifi);
}

}  // namespace Core
