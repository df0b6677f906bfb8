#pragma once

#include <lua.hpp>

#include <exception>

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
    // Util's scene-object half (UtilSceneObjects.lua.cpp).
    static void RegisterUtilSceneObjectsLua(kiln::lua::Registry& registry);
    static void RegisterPlatformDataLua(kiln::lua::Registry& registry);
    static void RegisterAssetConstLua(kiln::lua::Registry& registry);
    static void RegisterResConfigLua(kiln::lua::Registry& registry);
    static void RegisterGameConfigLua(kiln::lua::Registry& registry);
    static void RegisterSDKHelperLua(kiln::lua::Registry& registry);
    // Text table, small shared utilities and utility classes.
    static void RegisterOTManagerLua(kiln::lua::Registry& registry);
    static void RegisterGameUtilityLua(kiln::lua::Registry& registry);
    static void RegisterEncryptUtilLua(kiln::lua::Registry& registry);
    static void RegisterMathUtilLua(kiln::lua::Registry& registry);
    static void RegisterOSUtilLua(kiln::lua::Registry& registry);
    static void RegisterUserConfigLua(kiln::lua::Registry& registry);

    // Wraps a hand-written Lua function: a C++ exception from `Body` becomes a Lua error raised
    // after every C++ object of the body is gone.
    template <int (*Body)(lua_State*)>
    static int Guarded(lua_State* L) {
        try {
            return Body(L);
        } catch (const std::exception& e) {
            lua_pushstring(L, e.what());
        } catch (...) {
            lua_pushstring(L, "unknown C++ error");
        }
        return lua_error(L);
    }
};

}  // namespace Core
