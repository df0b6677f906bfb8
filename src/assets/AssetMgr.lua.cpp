// "Core.AssetMgr" in the reflection metadata only: the scripts reach the bundle loader's scene
// and kept-object operations through the reflection gateway, it has no Lua table. The bundle
// path resolution it runs itself is non-public.
#include "assets/AssetMgr.h"
#include "engine/Object.h"
#include "luabridge/ShellLua.h"
#include "luavm/Lua.h"

void ShellLua::RegisterAssetMgrReflection(kiln::lua::Registry& registry) {
    using Core::AssetMgr;
    kiln::lua::Class<AssetMgr>(registry, "Core.AssetMgr")
        .reflectOnly()
        .prop("instance", &AssetMgr::instance)
        .prop("loadingCount", &AssetMgr::loadingCount)
        .func("DestroyLastScene", &AssetMgr::DestroyLastScene)
        .func("DestroyScene", &AssetMgr::DestroyScene)
        .func("CleanSceneBundle", &AssetMgr::CleanSceneBundle)
        .func("GetSceneLevel", &AssetMgr::GetSceneLevel)
        .func("GetSceneLevelGroup", &AssetMgr::GetSceneLevelGroup)
        .func("HasSceneUpdate", &AssetMgr::HasSceneUpdate)
        .func("SceneGroupBundle", &AssetMgr::SceneGroupBundle)
        .func("RegisterDontDestroyObject", &AssetMgr::RegisterDontDestroyObject)
        .func("DestroyDontDestroyObject", &AssetMgr::DestroyDontDestroyObject)
        .func("DestroyAllDontDestroyObject", &AssetMgr::DestroyAllDontDestroyObject)
        .func(
            "DontDestroyCount",
            +[](const AssetMgr& m) { return static_cast<int>(m.DontDestroyCount()); })
        .func(
            "UnLoadAsset", +[](AssetMgr& m, const std::string& path) { m.UnLoadAsset(path); })
        .func("UnLoadAsset", &AssetMgr::UnLoadAsset)
        .func("IsMissing", &AssetMgr::IsMissing)
        .func("ClearNotExistFiles", &AssetMgr::ClearNotExistFiles)
        .func("GC", &AssetMgr::GC)
        .func("GetCacheInfo", &AssetMgr::GetCacheInfo)
        .nonPublic()
        .func("FindBundleFile", &AssetMgr::FindBundleFile);
}
