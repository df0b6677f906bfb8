// The scripts' helper calls (Assets.Scripts.Basic.OtherUtil) and tween shortcuts (LuaGlide), in
// a VM prepared the way the Lua client prepares it, over a shell whose services are wired as
// kiln-shell wires them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "assets/AssetMgr.h"
#include "core/GameConfig.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "luabridge/LuaClientTovi.h"
#include "luabridge/OtherUtil.h"
#include "luavm/Lua.h"
#include "net/TcpGameClient.h"
#include "platform/SDKHelper.h"
#include "support/CapturedLog.h"
#include "support/LogCatcher.h"
#include "support/ScriptVm.h"
#include "support/WiredShell.h"
#include "tween/TweenManager.h"
#include "update/VersionMgr.h"

namespace {

using kiln::engine::SceneObject;
using Tovi::Net::TcpGameClient;

class HelperCalls : public ::testing::Test {
protected:
    void SetUp() override {
        m_timeouts[0] = TcpGameClient::mConnectTimeout;
        m_timeouts[1] = TcpGameClient::mHeartbeatDelay;
        m_timeouts[2] = TcpGameClient::mHeartbeatTimeout;
        LuaClientTovi::PrepareVm(vm);
    }
    void TearDown() override {
        vm.Close();
        TcpGameClient::mConnectTimeout = m_timeouts[0];
        TcpGameClient::mHeartbeatDelay = m_timeouts[1];
        TcpGameClient::mHeartbeatTimeout = m_timeouts[2];
        Core::VersionMgr::instance()->SetCurSplit(1);
        Core::VersionMgr::instance()->AppSplitError(std::nullopt);
        Assets::Scripts::Basic::OtherUtil::age = 100;
        kiln::tween::TweenManager::Clear();
        // A waking GameConfig reads its start-up texts before any bundle exists; the bundle
        // loader remembers that miss.
        Core::AssetMgr::instance()->ClearNotExistFiles();
    }
    std::string Run(const std::string& code) { return kiln::test::ChunkError(vm, code); }
    // The Lua error message a chunk raises, without the traceback.
    std::string ErrorOf(const std::string& code) {
        const std::string text = Run(code);
        return text.substr(0, text.find("\nstack traceback:"));
    }

    kiln::test::WiredShell shell{"kiln-helpers-"};
    kiln::test::CapturedLog logger;
    kiln::lua::LuaState vm;
    int m_timeouts[3] = {};
};

TEST_F(HelperCalls, EchoCallsAnswerAndLogToTheEngineLog) {
    kiln::test::LogCatcher log;
    EXPECT_EQ(Run(R"(
        local O = Assets.Scripts.Basic.OtherUtil
        assert(O.test_ret_string() == "try")
        assert(O.test_ret_void() == nil)
        assert(O.say_hello("ann") == "ann")
        assert(O.say_age(7) == 7)
        assert(O.say_hello_all("bo", 3) == "bo")
        assert(O.age == 100 and O.Age == 100)
        O.Age = 5
        assert(O.age == 5)
        assert(O.New() ~= nil)
    )"),
              "");
    kiln::engine::Log::Flush();
    for (const char* line : {"OtherUtil:test_ret_string() try", "OtherUtil:test_ret_void() try",
                             "OtherUtil:say_hello() try name:ann", "OtherUtil:say_age() try age:7",
                             "OtherUtil:say_hello_all() name:bo,age:3"})
        EXPECT_EQ(log.Count(line, kiln::engine::LogType::Log), 1) << line;
    EXPECT_EQ(ErrorOf("Assets.Scripts.Basic.OtherUtil.New(1)"),
              "invalid arguments to ctor method: Assets.Scripts.Basic.OtherUtil.New");
}

TEST_F(HelperCalls, TheLinkTimeOutsAreSetAndLogged) {
    EXPECT_EQ(Run(R"(
        local O = Assets.Scripts.Basic.OtherUtil
        O.SetConnectTimeout(1234)
        O.SetHeartbeatDelay(500)
        O.SetHeartbeatTimeout(9000)
    )"),
              "");
    EXPECT_EQ(TcpGameClient::mConnectTimeout, 1234);
    EXPECT_EQ(TcpGameClient::mHeartbeatDelay, 500);
    EXPECT_EQ(TcpGameClient::mHeartbeatTimeout, 9000);
    EXPECT_TRUE(logger.Contains("OtherUtil:SetConnectTimeout() time:1234"));
    EXPECT_TRUE(logger.Contains("OtherUtil:SetHeartbeatDelay() time:500"));
    EXPECT_TRUE(logger.Contains("OtherUtil:SetHeartbeatTimeout() time:9000"));
}

TEST_F(HelperCalls, SplitPackControlsReachTheUpdate) {
    Core::VersionMgr::instance()->SetCurSplit(3);
    EXPECT_EQ(Run(R"(
        local O = Assets.Scripts.Basic.OtherUtil
        assert(O.GetCurSplit() == 3)
        O.SetProgressPercent(10, 40)
        O.AppSplitError("net broken")
    )"),
              "");
    EXPECT_EQ(Core::VersionMgr::instance()->PendingError(),
              std::optional<std::string>("net broken"));
    EXPECT_TRUE(logger.Contains("OtherUtil:GetCurSplit() curSplit:3"));
    EXPECT_TRUE(logger.Contains("OtherUtil:SetProgressPercent() processSize:10,fileSize:40"));
    EXPECT_TRUE(logger.Contains("OtherUtil:AppSplitError() status_name:net broken"));
}

TEST_F(HelperCalls, SdkValuesKeepToThePreferencesAndAreLoggedByKeyOnly) {
    EXPECT_EQ(Run(R"(
        local O = Assets.Scripts.Basic.OtherUtil
        assert(O.GetSDKValueByKey("token", "none") == "none")
        O.SetSDKValueByKey("token", "")
        assert(O.GetSDKValueByKey("token", "none") == "none")
        O.SetSDKValueByKey("token", "s3cr3t-value")
        assert(O.GetSDKValueByKey("token", "none") == "s3cr3t-value")
        assert(Core.VersionMgr.instance:GetSDKValueByKey("token", "x") == "s3cr3t-value")
    )"),
              "");
    EXPECT_EQ(kiln::engine::Preferences::GetString("MUNE__sdk_key_token"), "s3cr3t-value");
    EXPECT_TRUE(logger.Contains("OtherUtil:SetSDKValueByKey() key:token"));
    EXPECT_TRUE(logger.Contains("OtherUtil:GetSDKValueByKey() key:token"));
    EXPECT_FALSE(logger.Contains("s3cr3t"));
}

TEST_F(HelperCalls, TheBridgeAndThePlatformRowAreReachedOrTheScriptGetsAnError) {
    // Before the first scene made them, a call fails in the script, nothing crashes.
    EXPECT_EQ(ErrorOf("Assets.Scripts.Basic.OtherUtil.removePackBySplitNum(2)"),
              "OtherUtil:removePackBySplitNum() no channel bridge");
    EXPECT_EQ(ErrorOf("Assets.Scripts.Basic.OtherUtil.GetUpdateUpkCompressMode()"),
              "OtherUtil:GetUpdateUpkCompressMode() no GameConfig");
    nlohmann::json fields = {{"platformTag", "vurkTest"}};
    auto* config = static_cast<GameConfig*>(
        SceneObject::Create("Config")->Attach(std::make_unique<GameConfig>(), &fields));
    SceneObject::Create("Engine")->AddComponent<SDKHelper>();
    config->platformData().upkCompressMode = "lzma";
    config->platformData().appSpliteCompressMode = "rar";
    EXPECT_EQ(Run(R"(
        local O = Assets.Scripts.Basic.OtherUtil
        O.removePackBySplitNum(2)
        assert(O.cancelAABBySplitNum(2) == nil)
        assert(O.GetUpdateUpkCompressMode() == "lzma")
        assert(O.GetAppSpliteCompressMode() == "rar")
    )"),
              "");
    EXPECT_TRUE(logger.Contains("SDKParent:removePackBySplitNum() split_num:2"));
}

TEST_F(HelperCalls, JsonMembersComeBackAsText) {
    EXPECT_EQ(Run(R"(
        local O = Assets.Scripts.Basic.OtherUtil
        local json = require("cjson").decode('{"s":"x","n":3,"f":1.5,"b":true,"o":{"k":1},"z":null}')
        local function get(key) return O.GetValueByKeyFromJsonData(json, key, "dflt") end
        assert(get("s") == "x")
        assert(get("n") == "3")
        assert(get("f") == "1.5")
        assert(get("b") == "true")
        assert(get("o") == '{"k":1}', get("o"))
        assert(get("z") == "dflt")
        assert(get("missing") == "dflt")
    )"),
              "");
}

// --- LuaGlide -------------------------------------------------------------------------------

struct GlideCase {
    const char* name;
    const char* start;  // Lua: starts the tween on transform `t` over 1 s
    const char* value;  // Lua: the value it moves, as "x,y,z"
    const char* end;    // what the value is at the end
};

void PrintTo(const GlideCase& c, std::ostream* os) {
    *os << c.name;
}

class GlideShortcut : public HelperCalls, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(GlideShortcut, MovesItsTargetOnTheDrivenClockToTheEnd) {
    const GlideCase& c = GetParam();
    ASSERT_EQ(Run(std::string(R"(
        local parent = SceneObject.Create("parent").transform
        parent.rotation = Quaternion.Euler(0, 90, 0)
        obj = SceneObject.Create("glided")
        obj.transform:SetParent(parent)
        t = obj.transform
        seen = nil
        done = 0
        local function fmt(v)
          local text = string.format("%.2f", v)
          return text == "-0.00" and "0.00" or text
        end
        function Value()
          local x, y, z = )") +
                  c.value + R"(
          return fmt(x) .. "," .. fmt(y) .. "," .. fmt(z)
        end
        tween = )" +
                  c.start + R"(
        LuaGlide.OnComplete(tween, function() done = done + 1 end)
        start = Value()
    )"),
              "");
    shell.player->Step(0.0f);
    shell.player->Step(0.5f);
    const std::string half = *vm.GetFunction("Value").Invoke<std::string>();
    EXPECT_NE(half, *vm.GetFunction("start").Invoke<std::string>()) << "nothing moved";
    EXPECT_NE(half, c.end) << "already at the end after half the time";
    shell.player->Step(0.6f);
    EXPECT_EQ(*vm.GetFunction("Value").Invoke<std::string>(), c.end);
    EXPECT_EQ(Run("assert(done == 1, 'completions: ' .. done)"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, GlideShortcut,
    ::testing::Values(
        GlideCase{"DOMove", "LuaGlide.DOMove(t, 1, 2, 3, 1)",
                  "t.position.x, t.position.y, t.position.z", "1.00,2.00,3.00"},
        GlideCase{"DOLocalMove", "LuaGlide.DOLocalMove(t, 4, 5, 6, 1)",
                  "t.localPosition.x, t.localPosition.y, t.localPosition.z", "4.00,5.00,6.00"},
        GlideCase{"DOLocalMoveY", "LuaGlide.DOLocalMoveY(t, 7.6, 1, true)",
                  "t.localPosition.x, t.localPosition.y, t.localPosition.z", "0.00,8.00,0.00"},
        GlideCase{"DOJump", "LuaGlide.DOJump(t, 2, 0, 0, 3, 1, 2)",
                  "t.position.x, t.position.y, t.position.z", "2.00,0.00,0.00"},
        GlideCase{"DOScale", "LuaGlide.DOScale(t, 3, 1)",
                  "t.localScale.x, t.localScale.y, t.localScale.z", "3.00,3.00,3.00"},
        // The world rotation, not the local one, under a parent turned 90 degrees.
        GlideCase{"DoLocalRotate", "LuaGlide.DoLocalRotate(t, 0, 45, 0, 1)",
                  "t.eulerAngles.x, t.eulerAngles.y, t.eulerAngles.z", "0.00,45.00,0.00"},
        GlideCase{"DOFloat", "LuaGlide.DOFloat(function(v) seen = {v, 0, 0} end, 2, 10, 1)",
                  "(seen or {0})[1], 0, 0", "10.00,0.00,0.00"},
        GlideCase{"DoVector3", "LuaGlide.DoVector3(function(v) seen = v end, 1, 1, 1, 3, 5, 7, 1)",
                  "(seen or Vector3.zero).x, (seen or Vector3.zero).y, (seen or Vector3.zero).z",
                  "3.00,5.00,7.00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelperCalls, DoKillStopsTheTargetsTweensWhereTheyAreOrAtTheirEnd) {
    ASSERT_EQ(Run(R"(
        a = SceneObject.Create("a").transform
        b = SceneObject.Create("b").transform
        LuaGlide.DOMove(a, 10, 0, 0, 1)
        LuaGlide.DOScale(a, 2, 1)
        LuaGlide.DOMove(b, 10, 0, 0, 1)
    )"),
              "");
    shell.player->Step(0.0f);
    shell.player->Step(0.5f);
    EXPECT_EQ(Run(R"(
        local x = a.position.x
        assert(x > 0 and x < 10)
        assert(LuaGlide.DOKill(a, false) == 2)
        assert(LuaGlide.DOKill(b, true) == 1)
        kept = x
    )"),
              "");
    shell.player->Step(0.5f);
    EXPECT_EQ(Run(R"(
        assert(a.position.x == kept, "a moved on after the kill")
        assert(b.position.x == 10, "b did not jump to its end")
        assert(LuaGlide.DOKill(a, false) == 0)
    )"),
              "");
}

}  // namespace
