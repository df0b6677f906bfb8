// Lua registration of GameConfig (global class "GameConfig").
//
// The two signing secrets are read-only for the scripts: downloaded code may read them (the
// scripts sign their own requests) but cannot replace them.
//
// `uiSize` reaches the scripts as a Vector2 value. `languageConfig` and its records
// (`LanguageConfigs.tpls`, `LanguageConfig.language/datas/fonts`, `LanguageData.id/value`) are
// registered classes; every read of a record or of one of its arrays gives the scripts a copy
// of their own, so nothing they keep can outlive the configuration component. Assigning a
// whole `languageConfig` replaces the component's one.
#include "core/GameConfig.h"
#include "core/CoreLua.h"
#include "luavm/Lua.h"

namespace Core {

void CoreLua::RegisterGameConfigLua(kiln::lua::Registry& registry) {
    kiln::lua::Class<LanguageData>(registry, "LanguageData")
        .var("id", &LanguageData::id)
        .var("value", &LanguageData::value);
    kiln::lua::Class<LanguageConfig>(registry, "LanguageConfig")
        .var("language", &LanguageConfig::language)
        .var("datas", &LanguageConfig::datas)
        .var("fonts", &LanguageConfig::fonts);
    kiln::lua::Class<LanguageConfigs>(registry, "LanguageConfigs")
        .var("tpls", &LanguageConfigs::tpls);

    using G = GameConfig;
    kiln::lua::Class<GameConfig>(registry, "GameConfig")
        .eq()
        .func("SetLogLevel", &G::SetLogLevel)
        .func("deleteHostUrl", &G::deleteHostUrl)
        .func("deleteSourcesUpdateURL", &G::deleteSourcesUpdateURL)
        .func("deleteVersionFileURL", &G::deleteVersionFileURL)
        .func("PreloadAppSplit", &G::PreloadAppSplit)
        .func("UseVoice", &G::UseVoice)
        .func("SetAllLogStatus", &G::SetAllLogStatus)
        .func("RemoveQuitWait", &G::RemoveQuitWait)
        .var("debugFlg", &G::debugFlg)
        .var("useLocalAssets", &G::useLocalAssets)
        .var("uasAppSplit", &G::uasAppSplit)
        .var("usePCAssets", &G::usePCAssets)
        .var("useChangeSize", &G::useChangeSize)
        .var("useChangeName", &G::useChangeName)
        .var("useXXtea", &G::useXXtea)
        .var("xxTeaKeyStr", &G::xxTeaKeyStr)
        .var("isMaJiaBao", &G::isMaJiaBao)
        .var("isChangeBundlePathAndName", &G::isChangeBundlePathAndName)
        .var("isRandomBundelFilePathAndName", &G::isRandomBundelFilePathAndName)
        .var("uiSize", &G::uiSize)
        .var("frameRate", &G::frameRate)
        .var("csVersion", &G::csVersion)
        .var("cameraLensRotation", &G::cameraLensRotation)
        .var("cameraAngle", &G::cameraAngle)
        .var("cameraOffsetY", &G::cameraOffsetY)
        .var("cameraDistance", &G::cameraDistance)
        .var("maxPlayerCount", &G::maxPlayerCount)
        .var("useLight", &G::useLight)
        .var("logLevel", &G::logLevel)
        .var("useLog", &G::useLog)
        .var("useSdkToken", &G::useSdkToken)
        .var("autoLogin", &G::autoLogin)
        .var("printUseAssets", &G::printUseAssets)
        .var("gameID", &G::gameID)
        .var("languageConfig", &G::languageConfig)
        .var("platformTag", &G::platformTag)
        .var("key_platformTag", &G::key_platformTag)
        .var("platformTagValue", &G::platformTagValue)
        .prop(
            "clientSecret", +[] { return G::clientSecret; })
        .prop(
            "serverSecret", +[] { return G::serverSecret; })
        .prop("platformData", static_cast<PlatformData& (G::*)()>(&G::platformData),
              static_cast<void (G::*)(const PlatformData&)>(&G::platformData))
        .prop("webUrl", &G::webUrl)
        .prop("loginUrl", &G::loginUrl)
        .prop("serverlistUrl", &G::serverlistUrl)
        .prop("platformId", &G::platformId)
        .prop("cachePath", &G::cachePath)
        .prop("localAssetsPath", &G::localAssetsPath)
        .prop("strPlatformId", &G::strPlatformId)
        .prop("host", &G::host)
        .prop("useSdk", &G::useSdk)
        .prop("instance", &G::instance);
}

}  // namespace Core
