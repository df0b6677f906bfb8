// The scripts of an Android edition with a channel row: they log in, pay, report role data and
// switch accounts through the game activity, and its answers reach their callbacks on later
// frames. The shell is wired as kiln-shell wires it; the activity takes its settings as from
// kiln-shell's --activity file.
#include <gtest/gtest.h>

#include <string>

#include "android_fixture.h"
#include "luabridge/LuaClientTovi.h"
#include "support/TempDir.h"

using namespace kiln::engine;

namespace {

constexpr const char* kMainLua = R"(
local function note(text) Engine.AddContentToErrorLog("lua " .. text .. ";") end
function Main()
    local sdk = SDKHelper.instance
    sdk:SetLoginHandler(function()
        note("login ok " .. sdk:GetUserId() .. " " .. sdk:GetSdkUserName())
        sdk:SubmitExtraData('{"roleId":"r1","serverId":2}', 3)
        sdk:Mmai('{"price":6}', function() note("paid") end,
                 function(why) note("not paid " .. why) end)
    end, function() note("login failed") end)
    sdk:AutoLogin()
    note("asked")
    local ok, err = pcall(function() return sdk.sdkParent:common_fun_string("noSuch", "a", "b") end)
    note("gateway " .. tostring(ok) .. " " .. tostring(err):match("no method noSuch[%w%.%s]*"))
end
function SwitchNow()
    SDKHelper.instance:SwitchLogin(function() Engine.AddContentToErrorLog("lua switched;") end)
end
function DisposeGame() end
)";

class AndroidLuaTest : public androidtest::AndroidShellTest {
protected:
    // The heartbeat pause of the game link, as the front end holds it during a purchase.
    static bool PauseOn() { return Tovi::Net::TcpGameClient::GetIns()->dotCutNet.load(); }
    // What the scripts noted in the error log since the last look, in order.
    static Strings Notes() {
        const std::string log = Engine::GetLogError();
        Engine::SetLogError({});
        Strings notes;
        for (auto at = log.find("lua "); at != std::string::npos; at = log.find("lua ", at)) {
            const auto end = log.find(';', at);
            notes.push_back(log.substr(at + 4, end - at - 4));
            at = end;
        }
        return notes;
    }
};

TEST_F(AndroidLuaTest, ScriptsLogInPayAndSwitchThroughTheActivity) {
    kiln::test::TempDir scripts{"kiln-android-lua-"};
    scripts.Write("Common/Global.lua", "");
    scripts.Write("Main.lua", kMainLua);
    LuaClientTovi::SetScriptFolder(scripts.Path().string());
    kiln::hostsdk::ActivitySettings s = WithAccount();
    s.purchase = kiln::hostsdk::ActivitySettings::Outcome::Success;
    s.delayLogin = 0.1;
    Activity(s);
    StartCore(PlatformDataEnum::hq_and);
    engine->StartUp();
    ASSERT_NE(LuaClientTovi::Current(), nullptr);
    EXPECT_EQ(Notes(),
              (Strings{"asked", "gateway false no method noSuch in com.kiln.shell.GameActivity"}));

    Frames(1);
    EXPECT_EQ(Notes(), Strings{});  // the login answers after its delay
    Frames(1, 0.2f);
    EXPECT_EQ(Notes(), Strings{"login ok 10001 kiln"});
    EXPECT_TRUE(PauseOn());
    Frames(1);
    EXPECT_EQ(Notes(), Strings{"paid"});
    EXPECT_FALSE(PauseOn());
    ASSERT_EQ(activity().Channel().RoleData().size(), 1u);
    EXPECT_EQ(activity().Channel().RoleData()[0].second, "{\"roleId\":\"r1\",\"serverId\":2}");

    LuaClientTovi::CallLuaFunction("SwitchNow");
    EXPECT_EQ(Notes(), Strings{});
    Frames(1);
    EXPECT_EQ(Notes(), Strings{"switched"});
    LuaClientTovi::SetScriptFolder({});
}

}  // namespace
