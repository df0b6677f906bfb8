/*
 * Steps a real Player by hand with fixed time steps, so that positions, callbacks and counts after
 * a known time can be compared with worked numbers. Each tween test creates its tweens through
 * TransformTweens, runs frames through the fixture, then reads the target, the setter's values or
 * TweenManager. The easing curves are tested apart, by calling Easing::Evaluate on a table of
 * cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "tween/Easing.h"
#include "tween/TransformTweens.h"
#include "tween/TweenManager.h"

using namespace kiln::engine;
using namespace kiln::tween;

namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleSink(false); }
    // Runs while `player` still exists, since gtest calls TearDown before it destroys the fixture.
    // Some tests end with tweens still running; TweenManager and Time are static, so without the
    // reset these could reach the next test.
    void TearDown() override {
        TweenManager::Clear();
        Time::SetTimeScale(1);
    }
    // The first frame after adding a tween starts it; each frame steps it by `dt`.
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) player.Step(dt);
    }
    Transform* Object(const char* name = "o") { return SceneObject::Create(name)->GetTransform(); }
    Player player;
};

struct EaseCase {
    const char* name;
    Ease ease;
    float t;
    float expected;
};
// Tests show the case by its name.
void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << c.name;
}

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, GivesTheStandardCurveValue) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-4f);
    EXPECT_EQ(Easing::Evaluate(c.ease, 0), 0);
    EXPECT_EQ(Easing::Evaluate(c.ease, 1), 1);
}

// Middle points tell the curves apart: at 0.5 InQuad gives 0.5 * 0.5 = 0.25 and OutQuad 1 - 0.25 =
// 0.75. InOutCubic is taken in its first half, where it is 4 * 0.25 * 0.25 * 0.25 = 0.0625.
INSTANTIATE_TEST_SUITE_P(Curves, EaseTest,
                         ::testing::Values(EaseCase{"Linear", Ease::Linear, 0.3f, 0.3f},
                                           EaseCase{"InQuad", Ease::InQuad, 0.5f, 0.25f},
                                           EaseCase{"OutQuad", Ease::OutQuad, 0.5f, 0.75f},
                                           EaseCase{"InOutCubic", Ease::InOutCubic, 0.25f, 0.0625f},
                                           EaseCase{"OutSine", Ease::OutSine, 0.5f, 0.70710678f},
                                           EaseCase{"OutBounce", Ease::OutBounce, 0.5f, 0.765625f},
                                           EaseCase{"InBack", Ease::InBack, 0.5f, -0.0876975f}),
                         [](const ::testing::TestParamInfo<EaseCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TweenTest, ValueTweenCallsItsSetterAtGivenTimesAndCompletesOnce) {
    std::vector<float> seen;
    int completions = 0;
    auto tw = TransformTweens::To([&](float v) { seen.push_back(v); }, 10, 20, 1.0f);
    tw->SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    // The frame that starts the tween also moves it: after 0.25 s of 1 s the value is 10 + 10 *
    // 0.25 = 12.5, after the next frame 15.
    Frames(1, 0.25f);
    Frames(1, 0.25f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 12.5f, 1e-4);
    EXPECT_NEAR(seen[1], 15, 1e-4);
    // One frame more than the remaining 0.5 s needs, so a second completion would show in the
    // count.
    Frames(3, 0.25f);
    EXPECT_FLOAT_EQ(seen.back(), 20);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(tw->IsComplete());
    EXPECT_EQ(TweenManager::Count(), 0);
    Frames(2, 0.25f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, DefaultEaseShapesTransformMoves) {
    Transform* t = Object();
    TransformTweens::DOMove(t, {100, 0, 0}, 2.0f);
    Frames(1, 1.0f);
    EXPECT_NEAR(t->GetPosition().x, 75, 1e-3);  // OutQuad at half time
    Frames(1, 1.0f);
    EXPECT_NEAR(t->GetPosition().x, 100, 1e-5);
}

TEST_F(TweenTest, KillByTargetCountsAndCompleteJumpsToTheEnd) {
    Transform* a = Object("a");
    Transform* b = Object("b");
    int completed = 0;
    TransformTweens::DOLocalMove(a, {10, 0, 0}, 1)->OnComplete([&] { ++completed; });
    TransformTweens::DOScale(a, 3, 1)->OnComplete([&] { ++completed; });
    TransformTweens::DOLocalMove(b, {10, 0, 0}, 1)->OnComplete([&] { ++completed; });
    Frames(1, 0.5f);
    const float bx = b->GetLocalPosition().x;
    // Two tweens have `a` as their target. Completing them sets the end values at once, without
    // another frame, and runs OnComplete for each.
    EXPECT_EQ(TweenManager::Kill(a, true), 2);
    EXPECT_EQ(a->GetLocalPosition(), Vector3(10, 0, 0));
    EXPECT_EQ(a->GetLocalScale(), Vector3(3, 3, 3));
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(TweenManager::Kill(b, false), 1);
    EXPECT_EQ(b->GetLocalPosition().x, bx);  // left where the tween stopped it
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(TweenManager::Kill(a, true), 0);
}

TEST_F(TweenTest, KillByIdWithoutCompleting) {
    float last = -1;
    int completed = 0;
    TransformTweens::To([&](float v) { last = v; }, 0, 1, 0.5f)
        ->SetId("dragEndTween")
        .OnComplete([&] { ++completed; });
    TransformTweens::To([](float) {}, 0, 1, 0.5f)->SetId("other");
    Frames(1, 0.1f);
    EXPECT_EQ(TweenManager::Kill(std::string("dragEndTween")), 1);
    const float stopped = last;
    // These 0.5 s would have finished the tween, so an unchanged value and no completion show that
    // it has stopped.
    Frames(5, 0.1f);
    EXPECT_EQ(last, stopped);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensOnly) {
    Transform* scaled = Object("scaled");
    Transform* unscaled = Object("unscaled");
    TransformTweens::DOLocalMove(scaled, {10, 0, 0}, 1)->SetEase(Ease::Linear);
    // SetUpdate(true) makes the tween follow unscaled time, so it moves on while the scale is 0:
    // two frames of 0.25 s give 10 * 0.5 = 5.
    TransformTweens::DOLocalMove(unscaled, {10, 0, 0}, 1)->SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0);
    Frames(2, 0.25f);
    EXPECT_EQ(scaled->GetLocalPosition().x, 0);
    EXPECT_NEAR(unscaled->GetLocalPosition().x, 5, 1e-4);
    Time::SetTimeScale(1);
    Frames(1, 0.25f);
    // The frozen time is not caught up: the first frame at scale 1 adds 0.25 s, hence 2.5 and not
    // 7.5.
    EXPECT_NEAR(scaled->GetLocalPosition().x, 2.5f, 1e-4);
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenSilently) {
    Transform* t = Object();
    int completed = 0;
    TransformTweens::DOMove(t, {1, 1, 1}, 1)->OnComplete([&] { ++completed; });
    Frames(1, 0.2f);
    Object::Destroy(t->GetSceneObject());
    Frames(10, 0.2f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(TweenManager::Count(), 0);
}

TEST_F(TweenTest, LocalMoveYSnapsAndLeavesTheOtherAxes) {
    Transform* t = Object();
    t->SetLocalPosition({3.3f, 0, 7});
    // The last argument turns on snapping to whole numbers: 10 * 0.33 = 3.3 becomes 3. x starts at
    // 3.3 to show that the other axes are not rounded.
    auto tw = TransformTweens::DOLocalMoveY(t, 10, 1, true);
    tw->SetEase(Ease::Linear);
    Frames(1, 0.33f);
    EXPECT_EQ(t->GetLocalPosition(), Vector3(3.3f, 3, 7));
}

TEST_F(TweenTest, JumpRisesByItsPowerBetweenHopsAndLands) {
    Transform* t = Object();
    // Height 2, two hops, 1 s in all: each hop takes 0.5 s, so its top comes at 0.25 s, while x
    // goes on evenly to 2.5.
    TransformTweens::DOJump(t, {10, 0, 0}, 2, 2, 1)->SetEase(Ease::Linear);
    Frames(1, 0.25f);  // the top of the first hop
    EXPECT_NEAR(t->GetPosition().y, 2, 1e-4);
    EXPECT_NEAR(t->GetPosition().x, 2.5f, 1e-4);
    Frames(1, 0.25f);  // between the hops, on the ground
    EXPECT_NEAR(t->GetPosition().y, 0, 1e-4);
    Frames(2, 0.25f);
    EXPECT_EQ(t->GetPosition(), Vector3(10, 0, 0));
}

TEST_F(TweenTest, RotateUnderATurnedParentEndsOnTheWorldAnglesTheShortWay) {
    Transform* parent = Object("parent");
    parent->SetEulerAngles({0, 90, 0});
    Transform* child = Object("child");
    // With false the child keeps its local rotation, so in the world it starts at the parent's 90
    // degrees; a world angle of 120 is then a local one of 30.
    child->SetParent(parent, false);
    TransformTweens::DORotate(child, {0, 120, 0}, 1)->SetEase(Ease::Linear);
    Frames(1, 0.5f);
    EXPECT_NEAR(child->GetEulerAngles().y, 105, 1e-2);  // 90 -> 120 through 105, not round
    Frames(1, 0.5f);
    EXPECT_TRUE(Quaternion::Approximately(child->GetRotation(), Quaternion::Euler(0, 120, 0)));
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheTweenEnds) {
    int exceptions = 0;
    const int hook = Log::AddHook([&](const std::string&, const std::string&, LogType type) {
        if (type == LogType::Exception) ++exceptions;
    });
    TransformTweens::To([](float) {}, 0, 1, 0.1f)->OnComplete([] {
        throw std::runtime_error("x");
    });
    // The first frame reaches the 0.1 s end and the callback throws. The exception has to stay
    // inside Step, or the test itself would fail.
    Frames(2, 0.1f);
    Log::RemoveHook(hook);
    EXPECT_EQ(exceptions, 1);
    EXPECT_EQ(TweenManager::Count(), 0);
}

}  // namespace
