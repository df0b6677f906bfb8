#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/AssetConst.h"
#include "core/AppPaths.h"
#include "core/CoreLua.h"
#include "core/CoreServices.h"
#include "core/PlatformDataAll.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "luavm/Lua.h"
#include "platform/SDKHelper.h"
#include "support/TempDir.h"

using namespace kiln::engine;
using kiln::test::TempDir;

namespace {

TEST(SdkHelperLua, ScriptsSetTheMessageCallbackAndReachTheBridge) {
    Log::SetConsoleSink(false);
    TempDir package{"kiln-sdklua-pkg-"}, data{"kiln-sdklua-data-"};
    PlatformDataAll::Reset();
    {
        Player player(PlayerOptions{package.Path().string(), data.Path().string()});
        Core::CoreServices::InstallEngineServices();
        Core::CoreServices::RegisterShellComponents();
        SceneObject::Create("Config")->AddComponent("GameConfig");
        SDKHelper* helper = SceneObject::Create("Engine")->AddComponent<SDKHelper>();
        kiln::lua::Registry registry;
        Core::CoreLua::RegisterCoreLua(registry);
        {
            kiln::lua::LuaState lua;
            lua.Bind(registry);
            lua.DoString(R"(
                received = {}
                local sdk = SDKHelper.instance
                sdk:SetComMsgToLuaCallBack(function(text) received[#received + 1] = text end)
                assert(sdk.sdkParent:GetGameId() == 1)
                assert(sdk:GetSubChannelId() == 99999)
                assert(SDKHelper.MSG_TO_LUA == "msgtolua")
                sdk:OnMessage("msgtolua::MSG_update::end::7")
            )");
            helper->OnMessage("msgtolua::MSG_preload::end");
            lua.DoString(R"(
                assert(#received == 2, "callbacks: " .. #received)
                assert(received[1] == "msgtolua::MSG_update::end::7")
                assert(received[2] == "msgtolua::MSG_preload::end")
            )");
            EXPECT_THROW(lua.DoString("SDKHelper.instance.sdkParent = nil"), std::exception);
        }
        // After the VM has closed, a message for the scripts is dropped harmlessly.
        EXPECT_NO_THROW(helper->OnMessage("msgtolua::late"));
        player.Shutdown();
    }
    Core::CoreServices::UninstallEngineServices();
    AssetConst::Reset(Core::AppPaths::Get());
    PlatformDataAll::Reset();
}

}  // namespace
