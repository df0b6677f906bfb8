// Lua table "Assets.Scripts.Basic.OtherUtil": every operation as a static function, "New" for
// the (stateless) object, `age` and `Age` over the same static number.
#include <memory>

#include "luabridge/OtherUtil.h"
#include "luavm/Lua.h"

namespace Assets::Scripts::Basic {

// The strings are the names that scripts use, so a C++ function can be renamed without touching
// the scripts as long as its string stays. `age` binds the static itself while `Age` goes through
// GetAge and SetAge, so after a script sets `Age` to 5, `age` reads 5 too.
void OtherUtil::RegisterLua(kiln::lua::Registry& registry) {
    using O = OtherUtil;
    // Each function here has a single C++ signature. Adding an overload would make its plain
    // member address ambiguous, and the binding would then need a cast to pick one.
    kiln::lua::Class<O>(registry, "Assets.Scripts.Basic.OtherUtil")
        .ctor<>()
        .var("age", &O::age)
        .prop("Age", &O::GetAge, &O::SetAge)
        .func("test_ret_string", &O::test_ret_string)
        .func("test_ret_void", &O::test_ret_void)
        .func("say_hello", &O::say_hello)
        .func("say_age", &O::say_age)
        .func("say_hello_all", &O::say_hello_all)
        .func("removePackBySplitNum", &O::removePackBySplitNum)
        .func("cancelAABBySplitNum", &O::cancelAABBySplitNum)
        .func("GetUpdateUpkCompressMode", &O::GetUpdateUpkCompressMode)
        .func("GetAppSpliteCompressMode", &O::GetAppSpliteCompressMode)
        .func("SetConnectTimeout", &O::SetConnectTimeout)
        .func("SetHeartbeatDelay", &O::SetHeartbeatDelay)
        .func("SetHeartbeatTimeout", &O::SetHeartbeatTimeout)
        .func("SetProgressPercent", &O::SetProgressPercent)
        .func("startAppSplitDecode", &O::startAppSplitDecode)
        .func("AppSplitError", &O::AppSplitError)
        .func("GetCurSplit", &O::GetCurSplit)
        .func("GetValueByKeyFromJsonData", &O::GetValueByKeyFromJsonData)
        .func("GetSDKValueByKey", &O::GetSDKValueByKey)
        .func("SetSDKValueByKey", &O::SetSDKValueByKey);
}

}  // namespace Assets::Scripts::Basic
