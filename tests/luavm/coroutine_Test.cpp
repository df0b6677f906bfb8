/*
 * Checks at which frame, and at which point within it, each kind of coroutine wait resumes.
 * Scripts append tags with `Time.frameCount` to a Lua table, the fixture advances the player by
 * frames of 0.125 s, and the joined table is compared as one string, so order and frame are tested
 * together. Other tests cover stopping a coroutine, a time scale of zero, and errors raised inside
 * coroutines.
 */
#include <gtest/gtest.h>

#include "enginebind_Fixture.h"
#include "luavm/engine/CoroutineWaits.h"

using kiln::engine::LogType;

namespace kiln::test {
namespace {

class CoroutineTest : public EngineLuaTest {
protected:
    // Relies on the script having created the global table `seen`.
    std::string Seen() { return Eval<std::string>("table.concat(seen, ' ')"); }
};

// The coroutine starts at frame 0 and runs at once up to its first wait. Two frames make 0.25 s,
// short of 0.3; the third makes 0.375, so it resumes there. `wait(0)` called in frame 3 still
// holds until frame 4.
TEST_F(CoroutineTest, WaitResumesAfterScaledSecondsAndNeverInTheSameFrame) {
    Run(R"(
        seen = {}
        coroutine.start(function(tag)
            seen[#seen + 1] = tag .. "@" .. Time.frameCount
            coroutine.wait(0.3)
            seen[#seen + 1] = "after@" .. Time.frameCount
            coroutine.wait(0)
            seen[#seen + 1] = "zero@" .. Time.frameCount
        end, "start")
    )");
    EXPECT_EQ(Seen(), "start@0");
    Step(2);  // 0.25 s
    EXPECT_EQ(Seen(), "start@0");
    Step();  // 0.375 s
    EXPECT_EQ(Seen(), "start@0 after@3");
    Step();
    EXPECT_EQ(Seen(), "start@0 after@3 zero@4");
}

// The step taken in frame 0 resumes in frame 1, after that frame's `UpdateBeat` handler. `step(2)`
// called in frame 1 skips frame 2 and resumes in frame 3.
TEST_F(CoroutineTest, StepResumesInLaterFramesAfterTheUpdateBeat) {
    Run(R"(
        seen = {}
        UpdateBeat:Add(function() seen[#seen + 1] = "u" .. Time.frameCount end)
        coroutine.start(function()
            coroutine.step()
            seen[#seen + 1] = "s" .. Time.frameCount
            coroutine.step(2)
            seen[#seen + 1] = "s" .. Time.frameCount
        end)
    )");
    Step(3);
    EXPECT_EQ(Seen(), "u1 s1 u2 u3 s3");
}

// The coroutine starts during the update of frame 1, so its first wait ends in that same frame.
// The second wait is made while the end of frame 1 is being handled and must last until the end of
// frame 2, not be served in the same pass.
TEST_F(CoroutineTest, EndOfFrameWaitResumesAfterLateUpdateOfTheSameFrame) {
    Run(R"(
        seen = {}
        LateUpdateBeat:Add(function() seen[#seen + 1] = "late" .. Time.frameCount end)
        UpdateBeat:Add(function()
            if Time.frameCount ~= 1 then return end
            coroutine.start(function()
                coroutine.waitforendofframe()
                seen[#seen + 1] = "eof" .. Time.frameCount
                coroutine.waitforendofframe()
                seen[#seen + 1] = "eof" .. Time.frameCount
            end)
        end)
    )");
    Step(2);
    EXPECT_EQ(Seen(), "late1 eof1 late2 eof2");
}

// Fixed step and frame are equally long, so each frame here has one fixed step and the tags can
// use the frame number.
TEST_F(CoroutineTest, FixedUpdateWaitResumesAfterTheNextFixedStep) {
    Run(R"(
        seen = {}
        FixedUpdateBeat:Add(function() seen[#seen + 1] = "fixed" .. Time.frameCount end)
        coroutine.start(function()
            coroutine.waitforfixedupdate()
            seen[#seen + 1] = "co" .. Time.frameCount
            coroutine.waitforfixedupdate()
            seen[#seen + 1] = "co" .. Time.frameCount
        end)
    )");
    Step(2);
    EXPECT_EQ(Seen(), "fixed1 co1 fixed2 co2");
}

// With scaled time standing still, frame-based waits must go on. One frame at scale 1 then adds
// 0.125 s, enough for the 0.1 s wait and for one fixed step.
TEST_F(CoroutineTest, TimeScaleZeroFreezesSecondsAndFixedWaitsOnly) {
    Run(R"(
        done = {}
        Time.timeScale = 0
        coroutine.start(function() coroutine.wait(0.1); done.seconds = true end)
        coroutine.start(function() coroutine.waitforfixedupdate(); done.fixed = true end)
        coroutine.start(function() coroutine.step(); done.frame = true end)
        coroutine.start(function() coroutine.waitforendofframe(); done.eof = true end)
    )");
    Step(4);
    EXPECT_FALSE(Eval<bool>("done.seconds == true"));
    EXPECT_FALSE(Eval<bool>("done.fixed == true"));
    EXPECT_TRUE(Eval<bool>("done.frame"));
    EXPECT_TRUE(Eval<bool>("done.eof"));
    Run("Time.timeScale = 1");
    Step();
    EXPECT_TRUE(Eval<bool>("done.seconds"));
    EXPECT_TRUE(Eval<bool>("done.fixed"));
}

TEST_F(CoroutineTest, StoppedCoroutineIsNeverResumed) {
    Run(R"(
        resumed = false
        co = coroutine.start(function() coroutine.wait(0.1); resumed = true end)
        other = coroutine.start(function() coroutine.step(); coroutine.stop(co) end)
    )");
    auto* waits = lua::CoroutineWaits::From(lua.L());
    ASSERT_NE(waits, nullptr);
    // Both coroutines have run to their first wait inside `Run`, so both are already counted.
    EXPECT_EQ(waits->WaitingCount(), 2);
    Run("coroutine.stop(co)");
    EXPECT_EQ(waits->WaitingCount(), 1);
    // `other` resumes in the first of these frames and stops `co` a second time, which must have
    // no effect on the count. It then finishes, leaving none waiting.
    Step(3);
    EXPECT_FALSE(Eval<bool>("resumed"));
    EXPECT_EQ(waits->WaitingCount(), 0);
}

// Both coroutines fall due in the same frame and `a` goes first. A pass that collects the due
// coroutines up front must therefore check again before resuming `b`. The second frame shows that
// `b` was not just delayed. `a` may name `b` before it is assigned, because the global is read
// only on resuming.
TEST_F(CoroutineTest, CoroutineStoppedByAnotherInTheSameResumePassStaysStopped) {
    Run(R"(
        order = {}
        a = coroutine.start(function() coroutine.step(); order[#order + 1] = "a"; coroutine.stop(b) end)
        b = coroutine.start(function() coroutine.step(); order[#order + 1] = "b" end)
    )");
    Step(2);
    EXPECT_EQ(Eval<std::string>("table.concat(order, ' ')"), "a");
}

// The first error happens inside `coroutine.start`, yet it must be logged and not thrown out of
// `Run`. The second appears only once the step resumes the coroutine, so the log order is fixed.
TEST_F(CoroutineTest, ErrorsAreLoggedWithTracebackAndWaitsNeedACoroutine) {
    Run(R"(
        coroutine.start(function() error("early failure") end)
        coroutine.start(function() coroutine.step(); error("late failure") end)
    )");
    Step();
    ASSERT_EQ(CountLogs(LogType::Exception), 2);
    EXPECT_NE(logs[0].message.find("early failure"), std::string::npos);
    EXPECT_NE(logs[1].message.find("late failure"), std::string::npos);
    EXPECT_NE(logs[1].stack.find("stack traceback"), std::string::npos);
    EXPECT_NE(ErrorOf("coroutine.wait(1)").find("must be called inside a coroutine"),
              std::string::npos);
}

}  // namespace
}  // namespace kiln::test
