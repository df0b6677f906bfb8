// Lua registration of the user configuration store (global class "UserConfig").
#include "core/UserConfig.h"
#include "core/CoreLua.h"
#include "luavm/Lua.h"

void Core::CoreLua::RegisterUserConfigLua(kiln::lua::Registry& registry) {
    kiln::lua::Class<UserConfig>(registry, "UserConfig")
        .func("GetInstance", &UserConfig::GetInstance)
        .func("Save", &UserConfig::Save)
        .func("GetValue", &UserConfig::GetValue)
        .func("SetConfig", &UserConfig::SetConfig);
}
