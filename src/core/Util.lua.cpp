// Lua registration of Util (global class "Util").
#include "core/Util.h"
#include "core/CoreLua.h"
#include "engine/web/WebRequest.h"
#include "luavm/Lua.h"

namespace Core {

void CoreLua::RegisterUtilLua(kiln::lua::Registry& registry) {
    using S = const std::string&;
    kiln::lua::Class<Util>(registry, "Util")
        .ctor<>()
        .func("Int", static_cast<int32_t (*)(double)>(&Util::Int))
        .func("Int", static_cast<int32_t (*)(S)>(&Util::Int))
        .func("Int", static_cast<int32_t (*)(bool)>(&Util::Int))
        .func("Float", static_cast<float (*)(double)>(&Util::Float))
        .func("Float", static_cast<float (*)(S)>(&Util::Float))
        .func("Long", static_cast<int64_t (*)(S)>(&Util::Long))
        .func("Long", static_cast<int64_t (*)(int64_t)>(&Util::Long))
        .func("Random", static_cast<int (*)(int, int)>(&Util::Random))
        .func("Random", static_cast<float (*)(float, float)>(&Util::Random))
        .func("Uid", &Util::Uid)
        .func("GetTime", &Util::GetTime)
        .func("Encode", &Util::Encode)
        .func("Decode", &Util::Decode)
        .func("IsNumeric", &Util::IsNumeric)
        .func("HashToMD5Hex", &Util::HashToMD5Hex)
        .func("md5", &Util::md5)
        .func("Md5Sum", &Util::Md5Sum)
        .func("md5file", &Util::md5file)
        .func("GetKey", &Util::GetKey)
        .func("HasKey", &Util::HasKey)
        .func("GetInt", static_cast<int (*)(S)>(&Util::GetInt))
        .func("GetInt", static_cast<int (*)(S, int)>(&Util::GetInt))
        .func("SetInt", &Util::SetInt)
        .func("Base64Decode", &Util::Base64Decode)
        .func("Base64Encode", &Util::Base64Encode)
        .func("GetStringByBase64", &Util::GetStringByBase64)
        .func("SetStringByBase64", &Util::SetStringByBase64)
        .func("GetString", &Util::GetString)
        .func("SetString", &Util::SetString)
        .func("GetFloat", static_cast<float (*)(S)>(&Util::GetFloat))
        .func("GetFloat", static_cast<float (*)(S, float)>(&Util::GetFloat))
        .func("SetFloat", &Util::SetFloat)
        .func("RemoveData", &Util::RemoveData)
        .func("ClearMemory", &Util::ClearMemory)
        .func("IsNumber", &Util::IsNumber)
        .func("GetFileText", &Util::GetFileText)
        .func("AppContentPath", &Util::AppContentPath)
        .func("LuaPath", &Util::LuaPath)
        .func("SearchLuaPath", &Util::SearchLuaPath)
        .func("AddLuaPath", &Util::AddLuaPath)
        .func("RemoveLuaPath", &Util::RemoveLuaPath)
        .func("CallMethod", &Util::CallMethod)
        .func("CheckEnvironment", &Util::CheckEnvironment)
        .func("GetCurrTime", &Util::GetCurrTime)
        .func("GetPlatForm", &Util::GetPlatForm)
        .func("ClearCache", &Util::ClearCache)
        .func("GetLineNum", &Util::GetLineNum)
        .func("SetLineNum", &Util::SetLineNum)
        .func("AddCertificatesSignedWithASpecificPublicKey",
              &Util::AddCertificatesSignedWithASpecificPublicKey)
        .func("Log", &Util::Log)
        .func("LogWarning", &Util::LogWarning)
        .func("LogError", &Util::LogError)
        .func("SetCSDebug", &Util::SetCSDebug)
        .func("PrintDataToTxt", &Util::PrintDataToTxt)
        .prop("DataPath", &Util::DataPath)
        .prop("NetAvailable", &Util::NetAvailable)
        .prop("IsWifi", &Util::IsWifi)
        .prop("isLogin", &Util::isLogin)
        .prop("isMain", &Util::isMain)
        .prop("isFight", &Util::isFight)
        .prop("isApplePlatform", &Util::isApplePlatform);
}

}  // namespace Core
