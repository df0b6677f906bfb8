#include <gtest/gtest.h>

#include <string>

#include "../core/engine_fixture.h"
#include "luavm/Lua.h"

namespace {

using enginetest::CountOf;
using enginetest::EngineFixture;

TEST_F(EngineFixture, ScriptsReachEngineMembers) {
    scripts.Write("Main.lua", R"(
function Main(debug)
  local e = Engine.instance
  e.remote_versionData = "v1"
  Engine.mTimeScale = 0.5
  e:SetPauseCallback(function(p) Engine.AddContentToErrorLog("pause " .. tostring(p)) end)
  local d = Engine.Engine_OnActionDelegate(function() Engine.AddContentToErrorLog("resumed") end)
  e:AddResumeDelegate(d)
  e:DoAfter(0.2, function() Engine.AddContentToErrorLog("later") end)
end
)");
    engine->StartUp();
    EXPECT_EQ(engine->remote_versionData, "v1");
    EXPECT_FLOAT_EQ(Engine::mTimeScale(), 0.5f);
    player->SetPaused(true);
    player->SetPaused(false);
    EXPECT_EQ(CountOf(Engine::GetLogError(), "pause true"), 1);
    EXPECT_EQ(CountOf(Engine::GetLogError(), "pause false"), 1);
    EXPECT_EQ(CountOf(Engine::GetLogError(), "resumed"), 1);
    Frames(3, 0.1f);  // 0.15 s of scaled time
    EXPECT_EQ(CountOf(Engine::GetLogError(), "later"), 0);
    Frames(2, 0.1f);
    EXPECT_EQ(CountOf(Engine::GetLogError(), "later"), 1);
}

TEST_F(EngineFixture, CallsByNameReachTablesAndPadWithNils) {
    scripts.Write("Main.lua", R"(
A = {}
function A.B(...) Engine.AddContentToErrorLog("n=" .. select('#', ...) .. " " .. tostring(...)) end
function Twice(x) return x * 2 end
)");
    LuaClientTovi::CallLuaFunction("A.B", {std::string("x")});
    EXPECT_FALSE(LuaClientTovi::InvokeFunction("Twice", {2.0}).has_value());  // no client yet
    engine->StartUp();
    LuaClientTovi::CallLuaFunction("A.B", {std::string("x")});
    LuaClientTovi::CallLuaFunction("Missing.Function");
    EXPECT_EQ(CountOf(Engine::GetLogError(), "n=9 x"), 1);
    auto result = LuaClientTovi::InvokeFunction("Twice", {21.0});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(std::get<double>(*result), 42.0);
}

TEST_F(EngineFixture, ScriptNamesCannotLeaveTheScriptFolder) {
    scripts.Write("Common/Global.lua", "G = 1");
    EXPECT_TRUE(LuaClientTovi::ReadFile("Common/Global.lua").has_value());
    EXPECT_FALSE(LuaClientTovi::ReadFile("../secret.lua").has_value());
    EXPECT_FALSE(LuaClientTovi::ReadFile("/etc/passwd").has_value());
    EXPECT_FALSE(LuaClientTovi::ReadFile("Missing.lua").has_value());
}

}  // namespace
