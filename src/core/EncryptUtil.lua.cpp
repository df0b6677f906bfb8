// Lua registration of EncryptUtil (class "Core.Utilities.EncryptUtil").
#include "core/EncryptUtil.h"
#include "core/CoreLua.h"
#include "luavm/Lua.h"

namespace Core {

void CoreLua::RegisterEncryptUtilLua(kiln::lua::Registry& registry) {
    using Utilities::EncryptUtil;
    kiln::lua::Class<EncryptUtil>(registry, "Core.Utilities.EncryptUtil")
        .ctor<>()
        .func("Encode", &EncryptUtil::Encode)
        .func("Decode", &EncryptUtil::Decode)
        .func("IsNumeric", &EncryptUtil::IsNumeric)
        .func("HashToMD5Hex", &EncryptUtil::HashToMD5Hex)
        .func("md5", &EncryptUtil::md5)
        .func("md5file", &EncryptUtil::md5file);
}

}  // namespace Core
