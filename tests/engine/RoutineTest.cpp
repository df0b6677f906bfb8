#include <gtest/gtest.h>

#include <memory>

#include "EngineTestSupport.h"
#include "engine/AsyncOperation.h"
#include "engine/Routine.h"
#include "engine/RoutineWaits.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

using namespace kiln::engine;
using kiln::test::LogCatcher;

namespace {

class Host : public Component {};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleSink(false);
        object = SceneObject::Create("host");
        host = object->AddComponent<Host>();
    }
    // Steps frames until `done` or `limit` frames; returns the frame count reached.
    Player player;
    SceneObject* object = nullptr;
    Host* host = nullptr;
};

// Each wait, with the frame in which it must resume when every frame lasts 0.1 s.
struct WaitCase {
    const char* name;
    std::function<RoutineAwaiter()> makeWait;
    int resumeFrame;
};

Routine Waiting(std::function<RoutineAwaiter()> makeWait, int* resumedAt) {
    co_await makeWait();
    *resumedAt = Time::FrameCount();
}

// An operation made elsewhere: no common base, just the two members.
struct FakeRequest {
    bool done = false;
    bool IsDone() const { return done; }
    float GetProgress() const { return done ? 1.0f : 0.5f; }
};
static_assert(AsyncOperationLike<FakeRequest>);
static_assert(AsyncOperationLike<RoutineHandle>);

TEST_F(RoutineTest, EachWaitResumesInTheExpectedFrame) {
    auto op = std::make_shared<AsyncOperation>();
    FakeRequest request;  // waited on by reference
    int counter = 0;
    std::vector<WaitCase> cases = {
        {"next frame", [] { return NextFrame(); }, 1},
        {"scaled seconds", [] { return WaitForSeconds(0.35); }, 4},
        {"real seconds", [] { return WaitForSecondsRealtime(0.25); }, 3},
        {"end of frame", [] { return WaitForEndOfFrame(); }, 1},
        {"predicate", [&counter] { return WaitUntil([&counter] { return counter >= 2; }); }, 2},
        {"shared operation", [op] { return WaitFor(op); }, 5},
        {"operation by reference", [&request] { return WaitFor(request); }, 3},
    };
    std::vector<int> resumed(cases.size(), -1);
    for (size_t i = 0; i < cases.size(); ++i)
        host->StartRoutine(Waiting(cases[i].makeWait, &resumed[i]));
    for (int frame = 1; frame <= 6; ++frame) {
        if (frame == 5) op->SetDone();
        if (frame == 3) request.done = true;
        counter = frame;
        player.Step(0.1f);
    }
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(resumed[i], cases[i].resumeFrame) << cases[i].name;
}

Routine Ticker(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame();
    }
}

TEST_F(RoutineTest, BodyRunsAtOnceUpToFirstWaitAndOncePerFrame) {
    int ticks = 0;
    RoutineHandle h = host->StartRoutine(Ticker(&ticks));
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(h.IsRunning());
    player.Step(0.1f);
    player.Step(0.1f);
    EXPECT_EQ(ticks, 3);
    host->StopRoutine(h);
    EXPECT_TRUE(h.IsDone());
    player.Step(0.1f);
    EXPECT_EQ(ticks, 3);
}

Routine WaitSeconds(double s, bool realTime, bool* done) {
    if (realTime)
        co_await WaitForSecondsRealtime(s);
    else
        co_await WaitForSeconds(s);
    *done = true;
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealTimeWaits) {
    bool scaledDone = false, realDone = false;
    host->StartRoutine(WaitSeconds(0.5, false, &scaledDone));
    host->StartRoutine(WaitSeconds(0.5, true, &realDone));
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) player.Step(0.1f);
    EXPECT_FALSE(scaledDone);
    EXPECT_TRUE(realDone);
    Time::SetTimeScale(1.0f);
    for (int i = 0; i < 6; ++i) player.Step(0.1f);
    EXPECT_TRUE(scaledDone);
}

TEST_F(RoutineTest, DestroyingOrDeactivatingTheHostStopsItsRoutines) {
    int a = 0, b = 0;
    RoutineHandle ha = host->StartRoutine(Ticker(&a));
    SceneObject* other = SceneObject::Create("other");
    RoutineHandle hb = other->AddComponent<Host>()->StartRoutine(Ticker(&b));
    Object::DestroyImmediate(host);
    other->SetActive(false);
    EXPECT_TRUE(ha.IsDone());
    EXPECT_TRUE(hb.IsDone());
    player.Step(0.1f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST_F(RoutineTest, DisablingOnlyTheComponentKeepsRoutinesRunning) {
    int ticks = 0;
    RoutineHandle h = host->StartRoutine(Ticker(&ticks));
    host->SetEnabled(false);
    player.Step(0.1f);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(h.IsRunning());
}

TEST_F(RoutineTest, InactiveHostRefusesToStart) {
    LogCatcher log;
    object->SetActive(false);
    int ticks = 0;
    RoutineHandle h = host->StartRoutine(Ticker(&ticks));
    EXPECT_FALSE(h);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(log.Has(LogType::Error, "cannot start a routine"));
}

TEST_F(RoutineTest, BuiltRoutineRunsOnlyWhenStarted) {
    int ticks = 0;
    Routine later = Ticker(&ticks);
    EXPECT_TRUE(later.IsValid());
    player.Step(0.1f);
    EXPECT_EQ(ticks, 0);
    host->StartRoutine(std::move(later));
    EXPECT_EQ(ticks, 1);
    Routine never = Ticker(&ticks);  // released unstarted without running
}

Routine Limited(int* ticks, int n) {
    for (int i = 0; i < n; ++i) {
        ++*ticks;
        co_await NextFrame();
    }
}

Routine WaitsForChild(Host* host, int* ticks, bool* after) {
    co_await WaitFor(host->StartRoutine(Limited(ticks, 2)));
    *after = true;
}

TEST_F(RoutineTest, RoutineCanWaitForAnotherRoutine) {
    int ticks = 0;
    bool after = false;
    host->StartRoutine(WaitsForChild(host, &ticks, &after));
    player.Step(0.1f);
    EXPECT_FALSE(after);
    player.Step(0.1f);  // child ends
    player.Step(0.1f);  // parent sees it
    EXPECT_TRUE(after);
    EXPECT_EQ(ticks, 2);
}

Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("routine broke");
}

TEST_F(RoutineTest, ExceptionEndsRoutineAndIsLogged) {
    LogCatcher log;
    RoutineHandle h = host->StartRoutine(Throws());
    player.Step(0.1f);
    EXPECT_TRUE(h.IsDone());
    EXPECT_TRUE(log.Has(LogType::Exception, "routine broke"));
}

Routine StopsItself(Host* host, RoutineHandle* self, int* ticks) {
    ++*ticks;
    co_await NextFrame();
    host->StopRoutine(*self);
    ++*ticks;  // runs on to the next wait, then ends
    co_await NextFrame();
    ++*ticks;
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
    int ticks = 0;
    RoutineHandle self;
    self = host->StartRoutine(StopsItself(host, &self, &ticks));
    player.Step(0.1f);
    player.Step(0.1f);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(self.IsDone());
}

}  // namespace
