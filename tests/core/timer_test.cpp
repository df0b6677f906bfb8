/*
 * Drives a countdown timer through the shared tick manager with hand-picked frame deltas, so no
 * test waits for real time. A pass adds the delta to the timer's gathered time and fires at most
 * once, when that time exceeds the delay, carrying the rest over. The parameterised suite checks
 * on which frames the handlers run; the single tests cover removal, carry-over, pausing, resetting
 * and missing handlers. The manager is a singleton shared by the tests, so the fixture sweeps it
 * first.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/TickManager.h"
#include "core/Timer.h"

namespace {

using Tovi::Utils::TickManager;
using Tovi::Utils::Timer;

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One pass sweeps the emptied slots of earlier tests' timers.
        TickManager::GetIns().Update(0.0f);
    }
};

struct FiringCase {
    const char* name;
    float delay;
    int repeat;
    float delta;  // the frame's scaled delta (engine delta times time scale)
    int frames;
    std::vector<int> fireFrames;  // 1-based frames on which the handler runs
    int completeFrame;            // 0: never completes
};

void PrintTo(const FiringCase& c, std::ostream* os) {
    *os << c.name;
}

class TimerFiringTest : public TimerTest, public ::testing::WithParamInterface<FiringCase> {};

TEST_P(TimerFiringTest, FiresOnTheExpectedFrames) {
    const FiringCase& c = GetParam();
    Timer timer(c.delay, c.repeat);
    // Declared outside the loop because the handlers capture it by reference and read the current
    // frame number from it.
    int frame = 0;
    std::vector<int> fired;
    int completedOn = 0;
    int firedBeforeComplete = -1;
    timer.timerHandler = [&](float delta) {
        EXPECT_FLOAT_EQ(delta, c.delta);  // the frame's delta, not the period
        fired.push_back(frame);
    };
    timer.completeHandler = [&] {
        completedOn = frame;
        // Taken inside the completion handler: it equals the final count only if the last firing
        // came first within that frame and none followed.
        firedBeforeComplete = static_cast<int>(fired.size());
    };
    for (frame = 1; frame <= c.frames; ++frame) TickManager::GetIns().Update(c.delta);
    EXPECT_EQ(fired, c.fireFrames);
    EXPECT_EQ(completedOn, c.completeFrame);
    if (c.completeFrame != 0) {
        EXPECT_EQ(firedBeforeComplete, static_cast<int>(fired.size()));
    }
}

// With delay 0.5 and delta 0.25, frame 2 gathers exactly 0.5 and waits; frame 3 reaches 0.75,
// fires and keeps 0.25, so the next firing is on frame 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerFiringTest,
    ::testing::Values(
        // At exactly 1.0 gathered it does not fire; it fires on the next frame.
        FiringCase{"ThreeTimesEverySecond", 1.0f, 3, 0.25f, 20, {5, 9, 13}, 13},
        FiringCase{"ShortDelayFiresOncePerFrame", 0.1f, 0, 0.25f, 4, {1, 2, 3, 4}, 0},
        FiringCase{"ZeroDelayEveryFrame", 0.0f, 0, 0.016f, 3, {1, 2, 3}, 0},
        FiringCase{"NegativeRepeatIsEndless", 0.5f, -1, 0.25f, 12, {3, 5, 7, 9, 11}, 0},
        FiringCase{"TimeScaleZeroFreezes", 0.5f, 0, 0.016f * 0.0f, 50, {}, 0},
        FiringCase{"RepeatOneCompletesAtOnce", 0.0f, 1, 0.1f, 3, {1}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimerTest, CompletedTimerLeavesTheListOnTheNextPass) {
    Timer timer(1.0f, 3);
    for (int frame = 1; frame <= 13; ++frame) TickManager::GetIns().Update(0.25f);
    EXPECT_FALSE(timer.isValid);
    // The third firing on frame 13 clears isValid, but the entry stays until the manager's next
    // pass drops it.
    EXPECT_EQ(TickManager::GetIns().CountOf(&timer), 1u);
    TickManager::GetIns().Update(0.25f);  // frame 14
    EXPECT_EQ(TickManager::GetIns().CountOf(&timer), 0u);
}

TEST_F(TimerTest, ShortDelayCarriesTheDifferenceOver) {
    Timer timer(0.1f, 0);
    for (int frame = 1; frame <= 4; ++frame) {
        TickManager::GetIns().Update(0.25f);
        // A frame adds 0.25 and its one firing takes 0.1, so the rest grows: 0.15, 0.30, 0.45,
        // 0.60.
        EXPECT_NEAR(timer.GatheredTime(), 0.15f * static_cast<float>(frame), 1e-5f);
    }
}

TEST_F(TimerTest, ZeroDelayFiresOnZeroDeltaOnceTimeHasGathered) {
    Timer timer(0.0f, 0);
    int fired = 0;
    timer.timerHandler = [&](float) { ++fired; };
    TickManager::GetIns().Update(0.0f);
    // 0 is not above the delay of 0, so the first pass is silent. A firing then takes 0 away, so
    // the 0.1 gathered next stays and lets even a zero delta fire.
    EXPECT_EQ(fired, 0);
    TickManager::GetIns().Update(0.1f);
    TickManager::GetIns().Update(0.0f);
    EXPECT_EQ(fired, 2);
}

TEST_F(TimerTest, PausedTimerKeepsItsTimeAndResumesFromIt) {
    Timer timer(1.0f, 0);
    int fired = 0;
    timer.timerHandler = [&](float) { ++fired; };
    TickManager::GetIns().Update(0.25f);
    TickManager::GetIns().Update(0.25f);
    timer.isPause = true;
    for (int i = 0; i < 10; ++i) TickManager::GetIns().Update(0.25f);
    timer.Update(5.0f);  // a direct call on a paused timer does nothing either
    EXPECT_FLOAT_EQ(timer.GatheredTime(), 0.5f);
    timer.isPause = false;
    TickManager::GetIns().Update(0.25f);
    TickManager::GetIns().Update(0.25f);
    EXPECT_EQ(fired, 0);  // exactly 1.0 gathered
    TickManager::GetIns().Update(0.25f);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, ResetTimeForgetsGatheredTime) {
    Timer timer(1.0f, 0);
    int fired = 0;
    timer.timerHandler = [&](float) { ++fired; };
    TickManager::GetIns().Update(0.75f);
    timer.resetTime();
    // Without the reset, 0.75 + 0.75 = 1.5 would pass the delay and fire.
    TickManager::GetIns().Update(0.75f);
    EXPECT_EQ(fired, 0);
}

TEST_F(TimerTest, TimerWithoutHandlersStillCountsDownAndEnds) {
    Timer timer(0.0f, 2);
    TickManager::GetIns().Update(0.1f);
    TickManager::GetIns().Update(0.1f);
    EXPECT_EQ(timer.RepeatsLeft(), 0);
    EXPECT_FALSE(timer.isValid);
}

}  // namespace
