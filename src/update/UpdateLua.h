#pragma once

namespace kiln::lua {
class Registry;
}

namespace Core {

// The Lua registration tables of the update's classes the scripts reach, one function beside
// each class (in "<Class>.lua.cpp"). RegisterUpdateLua adds them all. Each function adds its
// tables once per registry; calling it again does nothing.
class UpdateLua {
public:
    static void RegisterUpdateLua(kiln::lua::Registry& registry);
    // "Core.VersionMgr".
    static void RegisterVersionMgrLua(kiln::lua::Registry& registry);
    // "HttpLoader", and the engine's web request and form as far as the loader's callers need
    // them ("WebRequest", "WebForm") unless the registry has them already.
    static void RegisterHttpLoaderLua(kiln::lua::Registry& registry);
};

}  // namespace Core
