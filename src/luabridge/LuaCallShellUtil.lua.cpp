// Lua table "Assets.Scripts.Basic.LuaCallShellUtil": the gateway's functions (they read their
// arguments themselves), "New", and the two writable binding-flag variables. ShellType, the
// types that GetType gives, is in the reflection metadata only (its objects print their name).
#include "luabridge/LuaCallShellUtil.h"
#include "luavm/Lua.h"

namespace Assets::Scripts::Basic {

void LuaCallShellUtil::RegisterLua(kiln::lua::Registry& registry) {
    using U = LuaCallShellUtil;
    kiln::lua::Class<U>(registry, "Assets.Scripts.Basic.LuaCallShellUtil")
        .ctor<>()
        .var("common_BindFlags", &U::common_BindFlags)
        .var("call_BindFlags", &U::call_BindFlags)
        .func("CallStatic", &U::CallStatic)
        .func("CallMethodByInstance", &U::CallMethodByInstance)
        .func("GetFieldValueByClassName", &U::GetFieldValueByClassName)
        .func("GetFieldValueByInstance", &U::GetFieldValueByInstance)
        .func("SetFieldValueByInstance", &U::SetFieldValueByInstance)
        .func("SetFieldValueByClassName", &U::SetFieldValueByClassName)
        .func("GetPropertyValueByClassName", &U::GetPropertyValueByClassName)
        .func("GetPropertyValueByInstance", &U::GetPropertyValueByInstance)
        .func("SetPropertyValueByInstance", &U::SetPropertyValueByInstance)
        .func("SetPropertyValueByClassName", &U::SetPropertyValueByClassName)
        .func("Invoke", &U::Invoke)
        .func("CreateInstance", &U::CreateInstance)
        .func("CreateInstance2", &U::CreateInstance2)
        .func("CreateInstanceWithParameter", &U::CreateInstanceWithParameter)
        .func("GetType", &U::GetType)
        .func("GetObjectArray", &U::GetObjectArray)
        .func("GetObjectValueByParameterType", &U::GetObjectValueByParameterType);
    kiln::lua::Class<ShellType>(registry, "Assets.Scripts.Basic.ShellType").reflectOnly();
}

}  // namespace Assets::Scripts::Basic
