// "VersionData" in the reflection metadata only: the version record has no Lua table; the
// scripts make and read one through the reflection gateway. The patch lists, which the record
// keeps itself, are non-public.
#include "update/VersionData.h"
#include "luabridge/ShellLua.h"
#include "luavm/Lua.h"

void ShellLua::RegisterVersionDataReflection(kiln::lua::Registry& registry) {
    using V = VersionData;
    kiln::lua::Class<V>(registry, "VersionData")
        .reflectOnly()
        .ctor<>()
        .var("platform", &V::platform)
        .var("appVersion", &V::appVersion)
        .var("appShowVersion", &V::appShowVersion)
        .var("updateVersion", &V::updateVersion)
        .var("updateShowVersion", &V::updateShowVersion)
        .var("versionCode", &V::versionCode)
        .var("needBigPatchVersion", &V::needBigPatchVersion)
        .var("bigPatchSize", &V::bigPatchSize)
        .var("initVersioned", &V::initVersioned)
        .var("apkUrl", &V::apkUrl)
        .func("GetData", &V::GetData)
        .func(
            "SetData", +[](V& v, const std::string& text) { v.SetData(text); })
        .func("AddVersionSize", &V::AddVersionSize)
        .func("GetNextVersion", &V::GetNextVersion)
        .func("GetLastVersion", &V::GetLastVersion)
        .func("GetUpdateVersionSize", &V::GetUpdateVersionSize)
        .nonPublic()
        .var("_upVersions", &V::_upVersions)
        .var("_upVersionsSize", &V::_upVersionsSize);
}
