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
};
