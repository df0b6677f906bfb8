/*
 * Checks how the frame loop raises the Lua beats for fixed update, update and late update through
 * a looper component. The tests register Lua listeners, advance frames by hand and then read from
 * Lua globals what the listeners recorded. The beats' listener lists live in the VM, so a second
 * looper on the same VM reaches listeners added earlier.
 */
#include <gtest/gtest.h>

#include "enginebind_Fixture.h"

using kiln::engine::LogType;
using kiln::engine::Time;

namespace kiln::test {
namespace {

class LooperTest : public EngineLuaTest {};

TEST_F(LooperTest, RaisesFixedUpdateAndLateUpdateBeatsInFrameOrderWithTheirDeltas) {
    // The listeners are added in the reverse of the frame's order, so the recorded order can't
    // come from registration.
    Run(R"(
        seen = {}
        local function note(tag) return function(dt) seen[#seen + 1] = tag .. ":" .. dt end end
        LateUpdateBeat:Add(note("late"))
        UpdateBeat:Add(note("update"))
        FixedUpdateBeat:Add(note("fixed"))
    )");
    Step(2);
    EXPECT_EQ(Eval<std::string>("table.concat(seen, ' ')"),
              "fixed:0.125 update:0.125 late:0.125 fixed:0.125 update:0.125 late:0.125");
}

TEST_F(LooperTest, CallsListenersWithTheirObjectAndStopsAfterRemove) {
    // The second argument of Add is handed to the function as self. Remove needs the same pair and
    // reports whether it found it, so the repeated call returns false.
    Run(R"(
        counter = {n = 0, sum = 0}
        function counter:Tick(dt) self.n = self.n + 1; self.sum = self.sum + dt end
        UpdateBeat:Add(counter.Tick, counter)
    )");
    Step(2);
    EXPECT_EQ(Eval<int>("counter.n"), 2);
    EXPECT_DOUBLE_EQ(Eval<double>("counter.sum"), 0.25);
    EXPECT_TRUE(Eval<bool>("UpdateBeat:Remove(counter.Tick, counter)"));
    EXPECT_FALSE(Eval<bool>("UpdateBeat:Remove(counter.Tick, counter)"));
    Step();
    EXPECT_EQ(Eval<int>("counter.n"), 2);
    EXPECT_EQ(Eval<int>("UpdateBeat:Count()"), 0);
}

TEST_F(LooperTest, ListenerRemovedOrAddedWhileRaisingTakesEffectAtOnceOrNextRaise) {
    // Frame one: the first listener removes the second before its turn and adds a new one, which
    // has to wait. Frame two: the first runs, then the added one. The addedOnce guard keeps it
    // from being added again, so two listeners remain.
    Run(R"(
        calls = {}
        local function second() calls[#calls + 1] = "second" end
        local function late() calls[#calls + 1] = "added" end
        UpdateBeat:Add(function()
            calls[#calls + 1] = "first"
            UpdateBeat:Remove(second)
            if not addedOnce then addedOnce = true; UpdateBeat:Add(late) end
        end)
        UpdateBeat:Add(second)
    )");
    Step();
    EXPECT_EQ(Eval<std::string>("table.concat(calls, ' ')"), "first");
    Step();
    EXPECT_EQ(Eval<std::string>("table.concat(calls, ' ')"), "first first added");
    EXPECT_EQ(Eval<int>("UpdateBeat:Count()"), 2);
}

TEST_F(LooperTest, ErroringListenerIsLoggedWithTracebackAndOthersAndFrameGoOn) {
    // The failing listener sits between two good ones, so hits.c shows that the raise went on
    // after the error.
    Run(R"(
        hits = {a = 0, c = 0, late = 0}
        UpdateBeat:Add(function() hits.a = hits.a + 1 end)
        UpdateBeat:Add(function() error("listener broke") end)
        UpdateBeat:Add(function() hits.c = hits.c + 1 end)
        LateUpdateBeat:Add(function() hits.late = hits.late + 1 end)
    )");
    Step(2);
    EXPECT_EQ(Eval<int>("hits.a"), 2);
    EXPECT_EQ(Eval<int>("hits.c"), 2);
    EXPECT_EQ(Eval<int>("hits.late"), 2);
    // One failure in each of the two frames: a failing listener isn't dropped.
    ASSERT_EQ(CountLogs(LogType::Exception), 2);
    for (const auto& line : logs) {
        if (line.type != LogType::Exception) continue;
        EXPECT_NE(line.message.find("listener broke"), std::string::npos);
        EXPECT_NE(line.stack.find("stack traceback"), std::string::npos);
    }
    EXPECT_EQ(Time::FrameCount(), 2);
}

TEST_F(LooperTest, TimeScaleZeroStopsFixedStepsButNotUpdates) {
    // dt starts at -1 so that a final 0 proves the listener really received a delta of zero.
    Run(R"(
        n = {fixed = 0, update = 0, dt = -1}
        FixedUpdateBeat:Add(function() n.fixed = n.fixed + 1 end)
        UpdateBeat:Add(function(dt) n.update = n.update + 1; n.dt = dt end)
        Time.timeScale = 0
    )");
    Step(3);
    EXPECT_EQ(Eval<int>("n.fixed"), 0);
    EXPECT_EQ(Eval<int>("n.update"), 3);
    EXPECT_EQ(Eval<double>("n.dt"), 0.0);
}

TEST_F(LooperTest, StoppedLooperOrClosedVmRaisesNothing) {
    Run("n = 0; UpdateBeat:Add(function() n = n + 1 end)");
    Step();
    looper->Stop();
    EXPECT_FALSE(looper->IsRunning());
    Step();
    EXPECT_EQ(Eval<int>("n"), 1);

    // The listener is still registered in the VM, so a new looper on it takes n from 1 to 2.
    auto* second = host->AddComponent<lua::LuaLooper>();
    second->SetState(lua.L());
    Step();
    EXPECT_EQ(Eval<int>("n"), 2);
    lua.Close();
    EXPECT_FALSE(second->IsRunning());
    Step();  // nothing to reach, nothing breaks
}

TEST_F(LooperTest, AddRejectsNonFunctions) {
    EXPECT_NE(ErrorOf("UpdateBeat:Add(42)").find("UpdateBeat:Add expects a function"),
              std::string::npos);
}

}  // namespace
}  // namespace kiln::test
