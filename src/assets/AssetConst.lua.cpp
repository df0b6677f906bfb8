// Lua registration of AssetConst (global class "AssetConst") and ResConfig
// ("Core.Config.ResConfig").
#include "assets/AssetConst.h"
#include "assets/ResConfig.h"
#include "core/CoreLua.h"
#include "luavm/Lua.h"

namespace {

// The constants the scripts read, as read-only variables.
template <const char* const* Text>
std::string ConstText() {
    return *Text;
}

}  // namespace

namespace Core {

void CoreLua::RegisterAssetConstLua(kiln::lua::Registry& registry) {
    using A = AssetConst;
    using S = const std::string&;
    kiln::lua::Class<AssetConst>(registry, "AssetConst")
        .ctor<>()
        .func("GetAppSpliteUpkPath", &A::GetAppSpliteUpkPath)
        .func("IsAppSources", &A::IsAppSources)
        .func("GetAssetDir", &A::GetAssetDir)
        .func("GetAssetType", &A::GetAssetType)
        .func("GetAllType", &A::GetAllType)
        .func(
            "GetPreloadType", +[] { return A::GetPreloadType(); })
        .func("CanUnLoadAsset", &A::CanUnLoadAsset)
        .func("NeedBundle", &A::NeedBundle)
        .func("InResoures", static_cast<bool (*)(AssetType)>(&A::InResoures))
        .func("InResoures", static_cast<bool (*)(S)>(&A::InResoures))
        .func("IsPackBundle", &A::IsPackBundle)
        .func("HasReferBundle", &A::HasReferBundle)
        .func("GetComUI", &A::GetComUI)
        .func("GetComOutUI", &A::GetComOutUI)
        .func("GetSceneGroup", &A::GetSceneGroup)
        .func("GetSceneCom", &A::GetSceneCom)
        .func("SetComFileList", &A::SetComFileList)
        .func("GetComFileList", &A::GetComFileList)
        .func("SetCurrentNumber", &A::SetCurrentNumber)
        .func("GetCurrentNumber", &A::GetCurrentNumber)
        .func("GetCurrentAppNumer", &A::GetCurrentAppNumer)
        .func("SetUpdate", &A::SetUpdate)
        .func("GetUpdate", &A::GetUpdate)
        .func("InitWordList", &A::InitWordList)
        .func("GetOneWord", &A::GetOneWord)
        .func("GetRandomWordName", &A::GetRandomWordName)
        .func("GetClassName", &A::GetClassName)
        .func("GetMethodName", &A::GetMethodName)
        .func("GetVarName", &A::GetVarName)
        .func("GetFileFoldName", &A::GetFileFoldName)
        .var("localCacheURI", &A::localCacheURI)
        .var("www_localCacheURI", &A::www_localCacheURI)
        .var("localStreamURI", &A::localStreamURI)
        .var("www_localStreamURI", &A::www_localStreamURI)
        .var("procedureExtension", &A::procedureExtension)
        .var("bundleDir", &A::bundleDir)
        .var("appSplit", &A::appSplit)
        .var("usePCAssets", &A::usePCAssets)
        .var("app_stream_lz4", &A::app_stream_lz4)
        .var("app_game_build_config", &A::app_game_build_config)
        .var("is_use_cdn_in_aab", &A::is_use_cdn_in_aab)
        .var("update_upk_compress_mode", &A::update_upk_compress_mode)
        .var("app_splite_compress_mode", &A::app_splite_compress_mode)
        .var("isNeedAppConfig", &A::isNeedAppConfig)
        .var("isChangeBundlePathAndName", &A::isChangeBundlePathAndName)
        .var("isRandomBundelFilePathAndName", &A::isRandomBundelFilePathAndName)
        .var("RandomBundelPathAndNameStrFile", &A::RandomBundelPathAndNameStrFile)
        .var("RandomBundelMapFileName", &A::RandomBundelMapFileName)
        .var("IOS_Assets_ChangeSize", &A::IOS_Assets_ChangeSize)
        .var("IOS_Assets_ChangeName", &A::IOS_Assets_ChangeName)
        .var("IOS_Assets_UseXXtea", &A::IOS_Assets_UseXXtea)
        .var("IOS_Assets_MaJiaBao", &A::IOS_Assets_MaJiaBao)
        .var("XXTeaKeyStr", &A::XXTeaKeyStr)
        .var("isUseNewAPI", &A::isUseNewAPI)
        .var("updateDir", &A::updateDir)
        .prop("AbsolutePathPrefix", &ConstText<&A::AbsolutePathPrefix>)
        .prop("BUNDLEED", &ConstText<&A::BUNDLEED>)
        .prop(
            "appSplitFileDirWithNoSeparator", +[] { return A::appSplitFileDirWithNoSeparator; })
        .prop(
            "appSplitFileDir", +[] { return A::appSplitFileDir; })
        .prop(
            "PHY_LAYER", +[] { return A::PHY_LAYER; })
        .prop(
            "preloadFiles", +[] { return A::preloadFiles; })
        .prop(
            "stayMemery", +[] { return A::stayMemery; })
        .prop("UPDATE_VERSION", &ConstText<&A::UPDATE_VERSION>)
        .prop("PRELOAD_FILES", &ConstText<&A::PRELOAD_FILES>)
        .prop("PLATFROM_DIR", &ConstText<&A::PLATFROM_DIR>)
        .prop("BUNDLE_EXTENSION", &ConstText<&A::BUNDLE_EXTENSION>)
        .prop("SnagAppIDForiOS", &ConstText<&A::SnagAppIDForiOS>);
}

void CoreLua::RegisterResConfigLua(kiln::lua::Registry& registry) {
    using R = Core::Config::ResConfig;
    kiln::lua::Class<R>(registry, "Core.Config.ResConfig")
        .ctor<>()
        .prop("DLL", &ConstText<&R::DLL>)
        .prop("GUI", &ConstText<&R::GUI>)
        .prop("CONFIG", &ConstText<&R::CONFIG>)
        .prop("LUA", &ConstText<&R::LUA>)
        .prop("HERO", &ConstText<&R::HERO>);
}

}  // namespace Core
