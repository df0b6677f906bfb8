#pragma once

#include <lua.hpp>

namespace kiln::lua {

class LuaState;
class Registry;

// The engine layer as the scripts see it.
//
// Register declares the engine's classes in a registry, one declarative table each:
//   Object, SceneObject, Component, Transform, Asset, AssetBundle (handles, held weakly), and
//   the static tables Time, Application, Preferences, Input, Screen and Log.
// Open adds what is not a registered class: the value types (Vector2, Vector3, Vector4,
// Quaternion, Color; see ValueTypes), the enum tables (KeyCode, Space, TouchPhase,
// RuntimePlatform, NetworkReachability), the beat events of the looper and the coroutine waits.
//
//   EngineBindings::Register(registry);  // before state.Bind(registry)
//   state.Bind(registry);
//   EngineBindings::Open(state.L());
// Member names are listed in docs/lua-binding.md.
class EngineBindings {
public:
    static void Register(Registry& registry);
    static void Open(lua_State* L);

private:
    static void RegisterObject(Registry& registry);
    static void RegisterSceneObject(Registry& registry);
    static void RegisterComponent(Registry& registry);
    static void RegisterTransform(Registry& registry);
    // Asset and AssetBundle (AssetBindings.cpp).
    static void RegisterAssets(Registry& registry);
    // Renderers, property blocks, Material.New and Shader.Find (RenderBindings.cpp).
    static void RegisterRender(Registry& registry);
    static void RegisterTime(Registry& registry);
    static void RegisterApplication(Registry& registry);
    static void RegisterPreferences(Registry& registry);
    static void RegisterInput(Registry& registry);
    static void RegisterScreen(Registry& registry);
    static void RegisterLog(Registry& registry);
    /// `Camera`, `Collider`, `BoxCollider`, `Physics` (in CameraBindings.cpp).
    static void RegisterCameras(Registry& registry);
    static void OpenEnums(lua_State* L);
};

}  // namespace kiln::lua
