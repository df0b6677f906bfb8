/*
 * Runs Lua scripts inside a started engine and checks from C++ what they changed. A test normally
 * writes Main.lua first and then calls StartUp, which loads it and runs its Main function; writing
 * the script later would have no effect on that start. Results come back through the engine's
 * error log, where scripts leave marker texts that CountOf counts, or through Lua functions called
 * by name. Time moves only when a test asks for frames, so delays and queued events can be
 * observed step by step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../core/engine_fixture.h"
#include "core/EventManager.h"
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
    // Scripts assign this as a plain variable while C++ reads it through a function; both reach
    // the same value.
    EXPECT_FLOAT_EQ(Engine::mTimeScale(), 0.5f);
    // The script's pause callback runs on both changes and receives the new state, while the
    // resume delegate runs only on the way back. Hence one entry for each of the three texts.
    player->SetPaused(true);
    player->SetPaused(false);
    EXPECT_EQ(CountOf(Engine::GetLogError(), "pause true"), 1);
    EXPECT_EQ(CountOf(Engine::GetLogError(), "pause false"), 1);
    EXPECT_EQ(CountOf(Engine::GetLogError(), "resumed"), 1);
    Frames(3, 0.1f);  // 0.15 s of scaled time
    EXPECT_EQ(CountOf(Engine::GetLogError(), "later"), 0);
    Frames(2, 0.1f);
    // Five frames of 0.1 s at half speed make 0.25 s of scaled time, past the 0.2 s delay.
    EXPECT_EQ(CountOf(Engine::GetLogError(), "later"), 1);
}

TEST_F(EngineFixture, TheEventBusIsATickObjectForTheScripts) {
    scripts.Write("Main.lua", R"(
function Main(debug)
  Engine.AddTickObject(Core.Manager.EventManager.instance)
end
function Drop() Engine.RemoveTickObject(Core.Manager.EventManager.instance) end
)");
    engine->StartUp();
    // The list holds addresses, so the object Lua passed in must resolve to this very instance and
    // not to a wrapper or a copy.
    Core::Manager::EventManager* bus = &Core::Manager::EventManager::instance();
    const auto& objects = engine->TickObjects();
    EXPECT_EQ(std::count(objects.begin(), objects.end(), bus), 1) << Engine::GetLogError();
    LuaClientTovi::CallLuaFunction("Drop");
    // begin and end come from separate calls, which works only because the accessor returns a
    // reference to one list.
    EXPECT_EQ(std::count(engine->TickObjects().begin(), engine->TickObjects().end(), bus), 0);
}

TEST_F(EngineFixture, ScriptsDriveTheEventBusAcrossARestart) {
    scripts.Write("Main.lua", R"(
local E = Core.Manager.EventManager
local got = {}
ctx = {}
function Main(debug)
  local function note(t) Engine.AddContentToErrorLog(t) end
  note("add " .. tostring(E.AddListener(ctx, "hit", "t", function(a, b) got[#got + 1] = a .. b end)))
  note("again " .. tostring(E.AddListener(ctx, "hit", "t", function() end)))
  note("has " .. tostring(E.HasListener(ctx, "hit", "t")) .. " " .. tostring(E.HasListener({}, "hit", "t")))
  E.Trigger(ctx, "hit", {"x", 1})
  E.Dispatch(ctx, "hit", {"y", 2})
end
function Got() return table.concat(got, ",") end
function Pump() E.instance:Update() end
function Drop() return E.RemoveListener(ctx, "hit", "t") end
)");
    engine->StartUp();
    // Looks the function up anew on each call, so it reads the current VM even after the restart.
    // It dereferences the result unchecked and therefore needs a running client.
    const auto got = [] { return std::get<std::string>(*LuaClientTovi::InvokeFunction("Got")); };
    // Trigger runs the listener at once, while Dispatch only queues: "y2" stays out until Pump
    // calls Update. The bus is not a tick object in this test, so no frame does that on its own.
    EXPECT_EQ(got(), "x1");
    LuaClientTovi::CallLuaFunction("Pump");
    EXPECT_EQ(got(), "x1,y2");
    EXPECT_EQ(CountOf(Engine::GetLogError(), "add true"), 1) << Engine::GetLogError();
    // A second listener with the same context, event and tag is refused and the first one stays.
    EXPECT_EQ(CountOf(Engine::GetLogError(), "again false"), 1);
    // The context is compared by identity: a fresh empty table does not match ctx, although both
    // are empty tables.
    EXPECT_EQ(CountOf(Engine::GetLogError(), "has true false"), 1);
    // A new VM's context is new, whatever address its table has.
    engine->ReStartGame(false);
    // The restart is carried out over the following frames, so the new VM can be used only after
    // them.
    Frames(2);
    ASSERT_NE(LuaClientTovi::Current(), nullptr);
    // The log outlives the restart, hence two entries. The second "add true" shows that the old
    // VM's listener does not block the new registration.
    EXPECT_EQ(CountOf(Engine::GetLogError(), "add true"), 2) << Engine::GetLogError();
    EXPECT_EQ(got(), "x1");
    EXPECT_TRUE(std::get<bool>(*LuaClientTovi::InvokeFunction("Drop")));
}

TEST_F(EngineFixture, UnstartedDelayedRoutineRunsOnlyOnceStarted) {
    scripts.Write("Main.lua", R"(
function Main(debug)
  local e = Engine.instance
  idle = e:_DoAfter(0.1, function() Engine.AddContentToErrorLog("idle ran") end)
  later = e:_DoAfter(0.2, function() Engine.AddContentToErrorLog("later ran") end)
end
function StartLater() return tostring(later.isStarted) .. tostring(later:Start()) .. tostring(later:Start()) end
function LaterDone() return tostring(later.isDone) end
)");
    engine->StartUp();
    Frames(4, 0.1f);
    // 0.4 s have passed, longer than either delay. "ran" matches the text of both routines, so one
    // count covers the two.
    EXPECT_EQ(CountOf(Engine::GetLogError(), "ran"), 0);  // built, not started
    auto started = LuaClientTovi::InvokeFunction("StartLater");
    ASSERT_TRUE(started.has_value());
    // Three values joined: isStarted is false, the first Start returns true and the second returns
    // false.
    EXPECT_EQ(std::get<std::string>(*started), "falsetruefalse");  // a routine starts once
    Frames(1, 0.1f);
    // The delay counts from Start, not from creation: only 0.1 s of the 0.2 s has passed, whatever
    // time went by before.
    EXPECT_EQ(CountOf(Engine::GetLogError(), "later ran"), 0);
    EXPECT_EQ(std::get<std::string>(*LuaClientTovi::InvokeFunction("LaterDone")), "false");
    Frames(3, 0.1f);
    EXPECT_EQ(CountOf(Engine::GetLogError(), "later ran"), 1);
    EXPECT_EQ(CountOf(Engine::GetLogError(), "idle ran"), 0);
    EXPECT_EQ(std::get<std::string>(*LuaClientTovi::InvokeFunction("LaterDone")), "true");
}

TEST_F(EngineFixture, PauseAndResumeListsReadAndWriteAsArrays) {
    int shellCalls = 0;
    // Added before StartUp, so it is the first entry in the list that the script reads.
    engine->AddPauseDelegate(Engine::Engine_OnActionDelegate([&] { ++shellCalls; }));
    scripts.Write("Main.lua", R"(
function Main(debug)
  local e = Engine.instance
  e:AddPauseDelegate(function() Engine.AddContentToErrorLog("lua pause") end)
  local list = e._pauseDelegate
  list[1]()  -- the shell's own entry is callable
  -- Written back in reverse with one more entry: the shell's entry survives the round trip.
  e._pauseDelegate = {list[2], list[1], function() Engine.AddContentToErrorLog("added") end}
  e._resumeDelegate = {Engine.Engine_OnActionDelegate(function() Engine.AddContentToErrorLog("resume") end)}
  counts = #list .. " " .. #e._pauseDelegate .. " " .. #e._resumeDelegate
end
function Clear() Engine.instance._pauseDelegate = {} end
function Bad() Engine.instance._pauseDelegate = {1} end
function Counts() return counts end
)");
    engine->StartUp();
    // This one call comes from list[1]() in Main; nothing has been paused yet.
    EXPECT_EQ(shellCalls, 1);
    // The list read from the engine is a snapshot: it still has 2 entries after 3 were written
    // back. Only assigning a table to the variable changes the engine's list.
    EXPECT_EQ(std::get<std::string>(*LuaClientTovi::InvokeFunction("Counts")), "2 3 1");
    player->SetPaused(true);
    EXPECT_EQ(shellCalls, 2);
    const std::string log = Engine::GetLogError();
    // Must be found first, since a missing text would give npos and make the comparison of
    // positions below meaningless.
    ASSERT_NE(log.find("lua pause"), std::string::npos);
    EXPECT_LT(log.find("lua pause"), log.find("added"));  // the order written
    player->SetPaused(false);
    EXPECT_EQ(CountOf(Engine::GetLogError(), "resume"), 1);
    EXPECT_EQ(engine->PauseDelegates().size(), 3u);
    // Not a delegate: refused with the variable's error, the list unchanged.
    try {
        LuaClientTovi::CallLuaFunction("Bad");
        ADD_FAILURE() << "no error";
    } catch (const kiln::lua::LuaError& e) {
        EXPECT_EQ(e.Message(), "invalid value for variable: Engine._pauseDelegate");
    }
    // The bad table is rejected as a whole, leaving the three earlier entries in place.
    EXPECT_EQ(engine->PauseDelegates().size(), 3u);
    LuaClientTovi::CallLuaFunction("Clear");
    EXPECT_TRUE(engine->PauseDelegates().empty());
}

TEST_F(EngineFixture, LogCallBackListAndLogPanelAreScriptVariables) {
    int shellHeard = 0;
    // Set before StartUp so that the script finds one entry and appends its own behind it.
    Engine::SetLogCallBacks(
        {Engine::Engine_LogCallBack([&](const std::string&) { ++shellHeard; })});
    scripts.Write("Main.lua", R"(
function Main(debug)
  local list = Engine.logCallBack
  list[#list + 1] = Engine.Engine_LogCallBack(function(entry) Engine.AddContentToErrorLog("heard " .. entry) end)
  Engine.logCallBack = list
  local e = Engine.instance
  panel = tostring(e._logPanel == nil)
  e._logPanel = e
  panel = panel .. tostring(e._logPanel == e)
end
function Panel() return panel end
function Boom() Log.Error("boom") end
)");
    engine->StartUp();
    EXPECT_EQ(Engine::LogCallBacks().size(), 2u);
    // The first "true" means that the panel starts out as nil, the second that the object reads
    // back equal to the one assigned.
    EXPECT_EQ(std::get<std::string>(*LuaClientTovi::InvokeFunction("Panel")), "truetrue");
    EXPECT_EQ(engine->LogPanel(), engine);
    LuaClientTovi::CallLuaFunction("Boom");
    // Exactly one: the Lua callback writes to the error log itself, and that write must not notify
    // the callbacks again.
    EXPECT_EQ(shellHeard, 1);
    EXPECT_EQ(CountOf(Engine::GetLogError(), "heard boom"), 1);
    // The callback list is static and its first entry refers to the local shellHeard, so it has to
    // be emptied before this function returns.
    Engine::SetLogCallBacks({});
    engine->SetLogPanel(nullptr);
}

TEST_F(EngineFixture, RandomWithFractionalBoundsGivesFractions) {
    scripts.Write("Main.lua", R"(
function Check()
  local fractions, inRange = 0, true
  for i = 1, 200 do
    local x = Util.Random(0.5, 2.5)
    if x < 0.5 or x > 2.5 then inRange = false end
    if x ~= math.floor(x) then fractions = fractions + 1 end
  end
  local whole = Util.Random(1, 3)
  return tostring(inRange) .. " " .. tostring(fractions > 100) .. " " .. tostring(whole == math.floor(whole))
end
)");
    engine->StartUp();
    auto result = LuaClientTovi::InvokeFunction("Check");
    ASSERT_TRUE(result.has_value());
    // The three values say that all 200 draws stayed within 0.5 to 2.5, that more than 100 had a
    // fractional part, and that whole-number bounds gave a whole number. Rounded draws would leave
    // the fraction count at 0.
    EXPECT_EQ(std::get<std::string>(*result), "true true true");
}

TEST_F(EngineFixture, CallsByNameReachTablesAndPadWithNils) {
    scripts.Write("Main.lua", R"(
A = {}
function A.B(...) Engine.AddContentToErrorLog("n=" .. select('#', ...) .. " " .. tostring(...)) end
function Twice(x) return x * 2 end
)");
    // Without a running client the call is ignored without an error. It leaves no log entry, as
    // the count of exactly one below confirms.
    LuaClientTovi::CallLuaFunction("A.B", {std::string("x")});
    EXPECT_FALSE(LuaClientTovi::InvokeFunction("Twice", {2.0}).has_value());  // no client yet
    engine->StartUp();
    LuaClientTovi::CallLuaFunction("A.B", {std::string("x")});
    // A name that leads to no function is tolerated; the call returns without throwing.
    LuaClientTovi::CallLuaFunction("Missing.Function");
    // One argument arrives as nine, padded with eight nils, and tostring shows only the first. A
    // Lua function that counts its arguments sees the padding.
    EXPECT_EQ(CountOf(Engine::GetLogError(), "n=9 x"), 1);
    auto result = LuaClientTovi::InvokeFunction("Twice", {21.0});
    ASSERT_TRUE(result.has_value());
    // Lua numbers come back as double here, so the result is read as one even though 42 is whole.
    EXPECT_EQ(std::get<double>(*result), 42.0);
}

TEST_F(EngineFixture, ScriptNamesCannotLeaveTheScriptFolder) {
    scripts.Write("Common/Global.lua", "G = 1");
    // Works without StartUp, so reading a script needs no running client. Subfolders are allowed
    // in the name.
    EXPECT_TRUE(LuaClientTovi::ReadFile("Common/Global.lua").has_value());
    // A parent step and an absolute path give the same empty result as the missing file below, so
    // a caller cannot tell a refusal from an absent script.
    EXPECT_FALSE(LuaClientTovi::ReadFile("../secret.lua").has_value());
    EXPECT_FALSE(LuaClientTovi::ReadFile("/etc/passwd").has_value());
    EXPECT_FALSE(LuaClientTovi::ReadFile("Missing.lua").has_value());
}

}  // namespace
