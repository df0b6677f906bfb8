/*
 * Steps the Engine component frame by frame through start-up, restart, ticking and pausing. What
 * the Lua side did is read back from the error log, where the fixture's scripts note Main and
 * DisposeGame. StartUp does its work before it returns, while ReStartGame only sets flg and leaves
 * the work to the next frames, so the number of frames stepped is part of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Tick.h"
#include "core/Timer.h"
#include "engine/Log.h"
#include "platform/SDKHelper.h"

#include <algorithm>
#include "engine_fixture.h"

namespace {

using enginetest::EngineFixture;

TEST_F(EngineFixture, CreatedDisabledAsTheOneInstance) {
    EXPECT_EQ(Engine::instance(), engine);
    EXPECT_FALSE(engine->IsEnabled());
    EXPECT_TRUE(root->IsKeptAcrossLoads());
    EXPECT_EQ(kiln::engine::Application::BackgroundLoadingPriority(),
              kiln::engine::ThreadPriority::Low);

    // Keeps a handle and not a raw pointer, because the second Engine is gone after one frame and
    // the handle then compares equal to nullptr.
    auto other = kiln::engine::SceneObject::Create("Other")->AddComponent<Engine>()->GetHandle();
    Frames(1);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(Engine::instance(), engine);
}

TEST_F(EngineFixture, StartUpRunsMainBeforeItReturns) {
    engine->StartUp();
    EXPECT_TRUE(engine->IsEnabled());
    EXPECT_NE(LuaClientTovi::Current(), nullptr);
    // No frame has been stepped yet, so Main must have run inside StartUp.
    EXPECT_EQ(Mains(), 1);
    EXPECT_NE(Engine::GetLogError().find("main false"), std::string::npos);
    EXPECT_EQ(kiln::engine::Application::TargetFrameRate(), 30);
}

struct RestartCase {
    bool switchAccount;
    int calls;
};

// Builds names such as "switchAccount_2calls". GoogleTest needs them unique and made of letters,
// digits and underscores.
std::string CaseName(const RestartCase& c) {
    return std::string(c.switchAccount ? "switchAccount" : "sameAccount") + "_" +
           std::to_string(c.calls) + "calls";
}
// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const RestartCase& c, std::ostream* os) {
    *os << CaseName(c);
}

class EngineRestartTest : public EngineFixture,
                          public ::testing::WithParamInterface<RestartCase> {};

TEST_P(EngineRestartTest, ClearsOnTheNextFrameAndStartsOnTheOneAfter) {
    const RestartCase c = GetParam();
    engine->StartUp();
    Frames(1);
    // Several calls before the next frame must merge into one restart: two calls still lead to one
    // dispose, one new Main and at most one automatic login.
    for (int i = 0; i < c.calls; ++i) engine->ReStartGame(c.switchAccount);
    EXPECT_EQ(engine->flg, Engine::kClear);

    Frames(1);  // clear
    EXPECT_EQ(engine->flg, Engine::kInit);
    // Between the two frames there is no client at all, so code running then must not rely on
    // Current.
    EXPECT_EQ(LuaClientTovi::Current(), nullptr);
    EXPECT_EQ(Disposes(), 1);
    EXPECT_TRUE(Engine::_isloadpanel);
    EXPECT_TRUE(AssetsBehaviour::instance()->isNormalLoader);
    EXPECT_EQ(Mains(), 1);

    Frames(1);  // init
    EXPECT_EQ(engine->flg, Engine::kRunning);
    EXPECT_NE(LuaClientTovi::Current(), nullptr);
    EXPECT_FALSE(Engine::_isloadpanel);
    EXPECT_EQ(Mains(), 2);
    EXPECT_EQ(engine->AutoLoginCount(), c.switchAccount ? 1 : 0);
    ASSERT_NE(SDKHelper::instance(), nullptr);
    const auto& asked = SDKHelper::instance()->Requests();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "AutoLogin"), c.switchAccount ? 1 : 0);

    // Further frames must not repeat the restart once the state is back at kRunning.
    Frames(3);
    EXPECT_EQ(Mains(), 2);
    EXPECT_EQ(Disposes(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineRestartTest,
                         ::testing::Values(RestartCase{true, 1}, RestartCase{false, 1},
                                           RestartCase{false, 2}, RestartCase{true, 2}),
                         [](const auto& info) { return CaseName(info.param); });

TEST_F(EngineFixture, InitGameWithARunningClientTearsItDownFirst) {
    engine->StartUp();
    Frames(1);
    // The update restarted by the network re-check completes with StartUp again.
    engine->StartUp();
    // The old client is disposed before the new Main runs, and the object ends with one client
    // component, not two.
    EXPECT_EQ(Disposes(), 1);
    EXPECT_EQ(Mains(), 2);
    EXPECT_EQ(root->GetComponents<LuaClientTovi>().size(), 1u);
}

TEST_F(EngineFixture, TicksRunLastToFirstAndInvalidOnesAreDropped) {
    std::vector<std::string> order;
    struct Named : Tovi::Utils::Tick {
        Named(std::vector<std::string>& o, std::string n) : out(o), name(std::move(n)) {}
        void Update(float) override { out.push_back(name); }
        std::vector<std::string>& out;
        std::string name;
    };
    // Constructing a Tick is enough to register it, here in the order a, b, c. Running from last
    // to first and leaving out the invalid b gives c, a.
    Named a(order, "a"), b(order, "b"), c(order, "c");
    engine->StartUp();
    b.isValid = false;
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a"}));
    // The invalid tick was removed from the manager during the frame, not merely skipped.
    EXPECT_EQ(Tovi::Utils::TickManager::GetIns().CountOf(&b), 0u);
}

TEST_F(EngineFixture, TimeScaleZeroFreezesTicksAndDoAfter) {
    engine->StartUp();
    Tovi::Utils::Timer timer(0.5f, 0);
    int fired = 0;
    timer.timerHandler = [&](float) { ++fired; };
    bool called = false;
    engine->DoAfter(1.0f, [&] { called = true; });
    Engine::SetTimeScale(0.0f);
    // Thirty frames of 0.1 make 3 seconds, well past both the 0.5 of the timer and the 1.0 of the
    // delayed call, so only the zero scale can hold them back.
    Frames(30);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(called);
    Engine::SetTimeScale(1.0f);
    // Twelve frames make 1.2 seconds, which leaves some room over the 1.0 delay for rounding of
    // the summed steps.
    Frames(12);
    EXPECT_GT(fired, 0);
    EXPECT_TRUE(called);
}

TEST_F(EngineFixture, TickObjectRegistryRefusesNullAndRepeats) {
    struct Obj : Core::Interface::ITickObject {
        void Update() override {}
    } obj;
    Engine::AddTickObject(&obj);
    Engine::AddTickObject(&obj);
    Engine::AddTickObject(nullptr);
    // The repeated pointer and the null were both refused. Removing the same object twice below is
    // just as harmless.
    EXPECT_EQ(engine->TickObjects().size(), 1u);
    Engine::RemoveTickObject(&obj);
    Engine::RemoveTickObject(&obj);
    EXPECT_TRUE(engine->TickObjects().empty());
}

TEST_F(EngineFixture, PauseCallsDelegatesInOrderAndRemovesByIdentity) {
    std::vector<std::string> calls;
    // Lambdas cannot be compared with each other, so the delegate object carries the identity.
    // Keep it in order to remove it later.
    auto p1 = Engine::Engine_OnActionDelegate([&] { calls.push_back("p1"); });
    auto p2 = Engine::Engine_OnActionDelegate([&] { calls.push_back("p2"); });
    auto r1 = Engine::Engine_OnActionDelegate([&] { calls.push_back("r1"); });
    engine->AddPauseDelegate(p1);
    engine->AddPauseDelegate(p2);
    engine->AddResumeDelegate(r1);
    player->SetPaused(true);
    player->SetPaused(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"p1", "p2", "r1"}));
    calls.clear();
    engine->RemovePauseDelegate(p1);
    // After p1 is removed, p2 must still be called, although both were made from lambdas of the
    // same shape.
    player->SetPaused(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"p2"}));
}

}  // namespace
