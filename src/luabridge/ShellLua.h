#pragma once

namespace kiln::lua {
class Registry;
}

// The Lua registration of the shell classes of the application core and the asset layer that
// have no registration of their own elsewhere: the event bus, the resource facade, the scene
// loader and the update front end. Each function lives beside its class ("<Class>.lua.cpp").
class ShellLua {
public:
    // Registers all of the below.
    static void RegisterAll(kiln::lua::Registry& registry);
    // "Core.Manager.EventManager"
    static void RegisterEventManagerLua(kiln::lua::Registry& registry);
    // "Core.Utilities.Resourcer"
    static void RegisterResourcerLua(kiln::lua::Registry& registry);
    // "SceneLoader"
    static void RegisterSceneLoaderLua(kiln::lua::Registry& registry);
    // "AssetsBehaviour"
    static void RegisterAssetsBehaviourLua(kiln::lua::Registry& registry);
    // "Tovi.Scene.MapTerrain" and "Tovi.Scene.Grid"
    static void RegisterMapTerrainLua(kiln::lua::Registry& registry);
    // "Tovi.Scene.SceneManager"
    static void RegisterSceneManagerLua(kiln::lua::Registry& registry);
    // Reflection metadata only (no Lua table; the scripts reach them through
    // Assets.Scripts.Basic.LuaCallShellUtil): "Core.AssetMgr" (scenes, kept objects, unloading),
    // "Tovi.Net.TcpGameClient" (the game link and its time-outs) and "VersionData" (the version
    // record).
    static void RegisterAssetMgrReflection(kiln::lua::Registry& registry);
    static void RegisterVersionDataReflection(kiln::lua::Registry& registry);
    static void RegisterTcpGameClientReflection(kiln::lua::Registry& registry);
};
