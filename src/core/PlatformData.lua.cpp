// Lua registration of PlatformData (global class "PlatformData").
#include "core/PlatformData.h"
#include "core/CoreLua.h"
#include "luavm/Lua.h"

namespace Core {

void CoreLua::RegisterPlatformDataLua(kiln::lua::Registry& registry) {
    using P = PlatformData;
    kiln::lua::Class<PlatformData>(registry, "PlatformData")
        .ctor<>()
        .var("id", &P::id)
        .var("platformId", &P::platformId)
        .var("versionType", &P::versionType)
        .var("language", &P::language)
        .var("_host", &P::_host)
        .var("webUrl", &P::webUrl)
        .var("versionUrl", &P::versionUrl)
        .var("appConfigUrl", &P::appConfigUrl)
        .var("errorLogUrl", &P::errorLogUrl)
        .var("channelId", &P::channelId)
        .var("productName", &P::productName)
        .var("apkName", &P::apkName)
        .var("bundleIdentifier", &P::bundleIdentifier)
        .var("webUrlSuffix", &P::webUrlSuffix)
        .var("useSdk", &P::useSdk)
        .var("preloadAppSplit", &P::preloadAppSplit)
        .var("useVoice", &P::useVoice)
        .var("appFileName", &P::appFileName)
        .var("iconPath", &P::iconPath)
        .var("splashPath", &P::splashPath)
        .var("xcodeSign", &P::xcodeSign)
        .var("pluginsPath", &P::pluginsPath)
        .var("voiceUrl", &P::voiceUrl)
        .var("upkCompressMode", &P::upkCompressMode)
        .var("appSpliteCompressMode", &P::appSpliteCompressMode)
        .var("urlOrIpKey", &P::urlOrIpKey)
        .prop("host", static_cast<std::string (P::*)()>(&P::host),
              static_cast<void (P::*)(const std::string&)>(&P::host));
}

}  // namespace Core
