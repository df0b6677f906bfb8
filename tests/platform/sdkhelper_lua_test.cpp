/*
 * Checks the front end as Lua scripts see it, with messages and answers crossing between C++ and
 * the VM. The first test builds player, services and VM by hand in nested scopes, so that it can
 * close the VM while the front end lives on. The second starts the engine with a Main.lua that
 * sets its callbacks and notes each call in the error log, then feeds platform messages and reads
 * the notes back in order. Both depend on order: callbacks have to be set before a message is fed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/AssetConst.h"
#include "core/AppPaths.h"
#include "core/CoreLua.h"
#include "core/CoreServices.h"
#include "core/Engine.h"
#include "core/PlatformDataAll.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "luabridge/LuaClientTovi.h"
#include "luavm/Lua.h"
#include "platform/SDKHelper.h"
#include "support/TempDir.h"
#include "support/WiredShell.h"

using namespace kiln::engine;
using kiln::test::TempDir;

namespace {

TEST(SdkHelperLua, ScriptsSetTheMessageCallbackAndReachTheBridge) {
    Log::SetConsoleSink(false);
    TempDir package{"kiln-sdklua-pkg-"}, data{"kiln-sdklua-data-"};
    // The platform table is process-wide, so it is reset before the player is made and again at
    // the end.
    PlatformDataAll::Reset();
    {
        Player player(PlayerOptions{package.Path().string(), data.Path().string()});
        Core::CoreServices::InstallEngineServices();
        Core::CoreServices::RegisterShellComponents();
        SceneObject::Create("Config")->AddComponent("GameConfig");
        // Needs the config object made just before it, as the bridge is chosen while the helper is
        // created.
        SDKHelper* helper = SceneObject::Create("Engine")->AddComponent<SDKHelper>();
        kiln::lua::Registry registry;
        Core::CoreLua::RegisterCoreLua(registry);
        {
            // The inner scope closes the VM while the helper still holds the callback set from it,
            // which sets up the late message further down.
            kiln::lua::LuaState lua;
            lua.Bind(registry);
            // The callback appends to a list, so the order of arrival can be checked. The first
            // message is sent by the script itself, the second from C++; both must reach the same
            // function.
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
            // Scripts may read sdkParent but not replace it; the error raised in Lua arrives here
            // as a C++ exception.
            EXPECT_THROW(lua.DoString("SDKHelper.instance.sdkParent = nil"), std::exception);
        }
        // After the VM has closed, a message for the scripts is dropped harmlessly.
        EXPECT_NO_THROW(helper->OnMessage("msgtolua::late"));
        // Shut down inside the block, before the engine services the player ran with are
        // uninstalled.
        player.Shutdown();
    }
    Core::CoreServices::UninstallEngineServices();
    AssetConst::Reset(Core::AppPaths::Get());
    PlatformDataAll::Reset();
}

}  // namespace

namespace {

// The scripts of a running game set their SDK callbacks in Main; the platform messages the
// activity would send are fed to the front end, and the scripts note what reached them.
constexpr const char* kSdkMainLua = R"(
local function note(text) Engine.AddContentToErrorLog("lua " .. text) end
function Main()
    local sdk = SDKHelper.instance
    sdk:SetLoginHandler(function() note("login ok") end, function() note("login failed") end)
    sdk:SetLoginCancel(function() note("login cancelled") end)
    sdk:SetComMsgToLuaCallBack(function(text) note("text " .. text) end)
    sdk:Mmai('{"price":6}', function() note("paid") end,
             function(why) note("not paid " .. why) end)
    sdk:SwitchLogin(function() note("switched") end)
    sdk:CallAD(function(data) note("advert [" .. data .. "]") end)
    note("parent " .. sdk.sdkParent:GetCpuInfo() .. " " .. tostring(SDKHelper.MSG_KEY_SUCC))
    note("none " .. tostring(sdk:GetCallStringMethodResult("C", "m", "{}")))
end
function DisposeGame() end
)";

// Main runs inside StartUp, so the default bridge's immediate answers are checked first and the
// fed messages afterwards. Each callback leaves a line starting with "lua " in the error log.
TEST(SdkHelperLua, ScriptCallbacksReceiveTheFedPlatformMessages) {
    kiln::test::WiredShell shell{"kiln-sdklua2-"};
    kiln::test::TempDir scripts{"kiln-sdklua2-scripts-"};
    scripts.Write("Common/Global.lua", "");
    scripts.Write("Main.lua", kSdkMainLua);
    // Must come before StartUp, which loads Main.lua from this folder.
    LuaClientTovi::SetScriptFolder(scripts.Path().string());
    Engine::SetLogError({});
    SceneObject::Create("Config")->AddComponent("GameConfig");
    Engine* engine = SceneObject::Create("Engine")->AddComponent<Engine>();
    engine->StartUp();
    SDKHelper* helper = SDKHelper::instance();
    ASSERT_NE(helper, nullptr);
    // What the default bridge answered at once while Main ran.
    std::string log = Engine::GetLogError();
    EXPECT_NE(log.find("lua not paid no store on this platform"), std::string::npos) << log;
    EXPECT_NE(log.find("lua switched"), std::string::npos) << log;
    EXPECT_NE(log.find("lua advert []"), std::string::npos) << log;
    EXPECT_NE(log.find("lua parent -- SUCC"), std::string::npos) << log;
    // An empty optional reaches the script as nil.
    EXPECT_NE(log.find("lua none nil"), std::string::npos) << log;

    // Cleared so that lines written while Main ran cannot satisfy the searches below.
    Engine::SetLogError({});
    // The purchase and the advert were already answered once during Main. Their callbacks must
    // still be there for a second answer.
    for (const char* message :
         {"loginSuccess::token", "loginFail", "loginCancel", "ADCallBack::watched",
          "msgtolua::MSG_update::end::7", "msg_common::msgtolua::hi", "mmaiFail::declined"})
        helper->OnMessage(message);
    log = Engine::GetLogError();
    const char* expected[] = {"lua login ok",
                              "lua login failed",
                              "lua login cancelled",
                              "lua advert [watched]",
                              "lua text msgtolua::MSG_update::end::7",
                              "lua text msgtolua::msg_common::msgtolua::hi",
                              "lua text msg_common::msgtolua::hi",
                              "lua not paid declined"};
    // Each search starts one character behind the last hit, so the lines must appear in this
    // order. Seven messages give eight lines, because "msg_common::msgtolua::hi" reaches the
    // scripts twice.
    std::size_t at = 0;
    for (const char* line : expected) {
        SCOPED_TRACE(line);
        const auto found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << log;
        at = found + 1;
    }
    // The script folder and the error log are static, so both are emptied for the tests that
    // follow.
    LuaClientTovi::SetScriptFolder({});
    Engine::SetLogError({});
}

}  // namespace
