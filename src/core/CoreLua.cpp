/*
 * Fills one registry with the core Lua tables by calling the per-class registration functions in
 * turn. A registration function newly declared in CoreLua takes effect through this path only once
 * RegisterCoreLua calls it.
 */
#include "core/CoreLua.h"

namespace Core {

void CoreLua::RegisterCoreLua(kiln::lua::Registry& registry) {
    RegisterLoggerLua(registry);
    RegisterFileToolLua(registry);
    RegisterUtilLua(registry);
    RegisterUtilSceneObjectsLua(registry);
    RegisterPlatformDataLua(registry);
    RegisterAssetConstLua(registry);
    RegisterResConfigLua(registry);
    RegisterGameConfigLua(registry);
    RegisterSDKHelperLua(registry);
    RegisterOTManagerLua(registry);
    RegisterGameUtilityLua(registry);
    RegisterEncryptUtilLua(registry);
    RegisterMathUtilLua(registry);
    RegisterOSUtilLua(registry);
    RegisterUserConfigLua(registry);
}

}  // namespace Core
