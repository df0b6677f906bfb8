#pragma once

namespace kiln::lua {
class Registry;
}

namespace Core {

// The Lua registration tables of the core, asset and platform classes the scripts reach, one
// function beside each class (in "<Class>.lua.cpp"). RegisterCoreLua adds them all.
class CoreLua {
public:
    static void RegisterCoreLua(kiln::lua::Registry& registry);
    static void RegisterLoggerLua(kiln::lua::Registry& registry);
    static void RegisterFileToolLua(kiln::lua::Registry& registry);
    static void RegisterUtilLua(kiln::lua::Registry& registry);
    static void RegisterPlatformDataLua(kiln::lua::Registry& registry);
    static void RegisterAssetConstLua(kiln::lua::Registry& registry);
    static void RegisterResConfigLua(kiln::lua::Registry& registry);
    static void RegisterGameConfigLua(kiln::lua::Registry& registry);
    static void RegisterSDKHelperLua(kiln::lua::Registry& registry);
};

}  // namespace Core
