/*
 * Runs the whole engine through its fixture and checks the services that work beside the game: the
 * network check, the error log, background threads, the event bus and the closing of game
 * connections. Frames are stepped with a chosen length, so delays are exact frame counts and not
 * real waits. Much of the state is static, such as the error text, the log callbacks and the
 * reachability, so tests clear it or note a starting count before they measure. StartUp comes
 * before the frames in tests that need a running game.
 */
#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/EventManager.h"
#include "core/Threader.h"
#include "engine/Log.h"
#include "engine_fixture.h"
#include "luavm/Lua.h"
#include "net/TcpGameClientForLua.h"

namespace {

using enginetest::CountOf;
using enginetest::EngineFixture;
using kiln::engine::Application;
using kiln::engine::NetworkReachability;

void SetNetwork(bool up) {
    Application::SetInternetReachability(up ? NetworkReachability::ReachableViaLocalAreaNetwork
                                            : NetworkReachability::NotReachable);
}

TEST_F(EngineFixture, NetworkBackAfterFiveSecondsRestartsTheUpdateOnTheThirdCheck) {
    SetNetwork(false);
    engine->StartUp();
    const int before = AssetsBehaviour::instance()->StartUpdateCount();
    // This frame's 0.5 s counts towards the delay. Checks come every 2 s, on frames 4, 8 and 12,
    // so 1 + 9 frames give two checks and two more frames reach the third.
    Frames(1, 0.5f);  // first frame: armed
    ASSERT_TRUE(engine->isNeedCheckNet());
    // 0.5 s frames: checks at 2 s and 4 s fail; the network is back at 5 s; the check at 6 s.
    Frames(9, 0.5f);  // 5 s
    EXPECT_EQ(engine->CheckNetCount(), 2);
    SetNetwork(true);
    Frames(1, 0.5f);
    // At 5.5 s the network is up again, but nothing notices before the next check is due.
    EXPECT_EQ(engine->CheckNetCount(), 2);
    EXPECT_EQ(AssetsBehaviour::instance()->StartUpdateCount(), before);
    Frames(1, 0.5f);
    EXPECT_EQ(AssetsBehaviour::instance()->StartUpdateCount(), before + 1);
    EXPECT_FALSE(engine->isNeedCheckNet());
    // Ten more seconds would hold five checks; the restart has switched checking off, so the count
    // of updates must stay put.
    Frames(20, 0.5f);
    EXPECT_EQ(AssetsBehaviour::instance()->StartUpdateCount(), before + 1);
}

TEST_F(EngineFixture, NetworkDownForGoodRestartsTheUpdateAfterTheTenthCheck) {
    SetNetwork(false);
    engine->StartUp();
    const int before = AssetsBehaviour::instance()->StartUpdateCount();
    Frames(1, 0.5f);
    // 1 + 38 = 39 frames are 19.5 s, half a second short of the tenth check. That check restarts
    // the update although the network is still down, sets the count back to 0 and ends the
    // checking.
    Frames(38, 0.5f);  // 19.5 s: nine checks
    EXPECT_EQ(engine->CheckNetCount(), 9);
    EXPECT_TRUE(engine->CheckIsCheckNetNotMax());
    Frames(1, 0.5f);  // 20 s: the tenth
    EXPECT_EQ(AssetsBehaviour::instance()->StartUpdateCount(), before + 1);
    EXPECT_FALSE(engine->isNeedCheckNet());
    EXPECT_EQ(engine->CheckNetCount(), 0);
    Frames(40, 0.5f);
    EXPECT_EQ(AssetsBehaviour::instance()->StartUpdateCount(), before + 1);
}

TEST_F(EngineFixture, TimeScaleZeroHoldsTheNetworkCheckDelay) {
    SetNetwork(false);
    engine->StartUp();
    Frames(1, 0.5f);
    const float delay = engine->CheckNetDelay();
    // The delay has to run on scaled time: 50 frames of 0.5 s would be 25 s, enough for ten
    // checks, yet neither the delay nor the count may move.
    Engine::SetTimeScale(0.0f);
    Frames(50, 0.5f);
    EXPECT_EQ(engine->CheckNetDelay(), delay);
    EXPECT_EQ(engine->CheckNetCount(), 0);
}

// An entry is the message, the stack and one line feed, with nothing between the first two: "boom"
// and "at A\n" give "boomat A\n\n". The stack's own line feed is kept, and warnings and plain
// lines add nothing.
TEST_F(EngineFixture, ErrorEntriesAreMessageAndStackWithOneLineFeed) {
    engine->StartUp();
    Engine::SetLogError({});
    std::vector<std::string> told;
    // Kept in a variable because the same callback object is needed again to remove it at the end.
    auto listener = Engine::Engine_LogCallBack([&](const std::string& e) { told.push_back(e); });
    Engine::AddLogCallBack(listener);
    kiln::engine::Log::Write(kiln::engine::LogType::Error, "boom", "at A\n");
    kiln::engine::Log::Write(kiln::engine::LogType::Exception, "bad", "at B");
    kiln::engine::Log::Warning("only a warning");
    kiln::engine::Log::Info("only info");
    EXPECT_EQ(Engine::GetLogError(), "boomat A\n\nbadat B\n");
    EXPECT_EQ(told, (std::vector<std::string>{"boomat A\n\n", "badat B\n"}));

    Engine::SetLogError({});
    Engine::AddContentToErrorLog("x");
    // The whole log must match, so this is also a check that it holds one line and no more: a
    // prefix, the time with milliseconds, two spaces, the text and a line feed.
    EXPECT_TRUE(std::regex_match(Engine::GetLogError(),
                                 std::regex(R"(Logger \d\d:\d\d:\d\d-\d\d\d  x\n)")));
    // Text added directly goes into the log without being told to the callbacks, so the two
    // earlier entries are still the whole list.
    EXPECT_EQ(told.size(), 2u);
    Engine::RemoveLogCallBack(listener);
    EXPECT_TRUE(Engine::LogCallBacks().empty());
}

TEST_F(EngineFixture, EachErrorIsRecordedOnceAfterASecondStartUp) {
    engine->StartUp();
    // A second start must not hook the error log up twice, or the one error below would be counted
    // as 2.
    engine->StartUp();
    Engine::SetLogError({});
    kiln::engine::Log::Error("once");
    EXPECT_EQ(CountOf(Engine::GetLogError(), "once"), 1);
}

TEST_F(EngineFixture, ErrorLogTakesLinesFromOtherThreads) {
    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kLines; ++i) Engine::AddContentToErrorLog("net failure");
        });
    }
    // Reads while the four threads are still adding, so reading and adding must exclude each other
    // inside the log.
    for (int i = 0; i < kLines; ++i) (void)Engine::GetLogError();
    for (auto& t : threads) t.join();
    // 4 x 200 = 800 lines. The line feed is part of the searched text, so a line mixed up with
    // another one would lower the count.
    EXPECT_EQ(CountOf(Engine::GetLogError(), "net failure\n"), kThreads * kLines);
}

TEST_F(EngineFixture, InGameUpdateTearDownStopsEveryBackgroundThread) {
    engine->StartUp();
    std::atomic<int> passes{0};
    // The loop ends when SleepFor returns false, so tear-down has to wake the sleepers and make it
    // do so. The jobs use locals of this test by reference and must be finished before it returns.
    auto loop = Core::Threader::MakeJob([&] {
        while (Core::Threader::SleepFor(std::chrono::milliseconds(5))) ++passes;
    });
    auto heartbeat = Core::Threader::RunFunc(loop, true);
    auto download = Core::Threader::RunFunc(loop, true);
    std::atomic<bool> ran{false};
    Core::Threader::RunFunc(Core::Threader::MakeJob([&] { ran = true; }));
    // Three jobs were started, but the one run without the flag does not raise the thread count;
    // HasWorker is looked at separately below.
    ASSERT_EQ(Core::Threader::ThreadCount(), 2u);

    AssetsBehaviour& front = *AssetsBehaviour::instance();
    const int before = front.StartUpdateCount();
    front.reUpdate = true;
    front.CheckedUpdate(true);
    // One step tears the game down and the next one starts the update. In between the engine still
    // counts as running while no Lua client exists.
    front.Step();  // tear-down
    EXPECT_EQ(Core::Threader::ThreadCount(), 0u);
    EXPECT_FALSE(Core::Threader::HasWorker());
    EXPECT_FALSE(heartbeat->IsAlive());
    EXPECT_FALSE(download->IsAlive());
    EXPECT_EQ(LuaClientTovi::Current(), nullptr);
    EXPECT_EQ(engine->flg, Engine::kRunning);
    front.Step();  // the update starts again
    EXPECT_EQ(front.StartUpdateCount(), before + 1);
}

// A listener that records its arguments (stands in for a Lua function).
struct Recording : Core::Manager::IEventListener {
    std::vector<int> got;
    // Takes events whose first argument is an int: at() throws on an empty list and any_cast on
    // another type.
    void Call(const Core::Manager::EventArgs& args) override {
        got.push_back(std::any_cast<int>(args.at(0)));
    }
    bool IsAlive() const override { return true; }
    bool Equals(const IEventListener& o) const override { return this == &o; }
    std::string TypeName() const override { return "Recording"; }
};

TEST_F(EngineFixture, EventsQueuedFromAnotherThreadArriveInOrderOnUpdate) {
    using Core::Manager::EventManager;
    auto listener = std::make_shared<Recording>();
    int owner = 0;
    auto context = Core::Manager::EventContext::Of(&owner);
    ASSERT_TRUE(EventManager::AddListener(context, "SOCKET_DATA", std::nullopt, listener));
    EventManager::instance().Init();
    // Init has put the bus on the engine's tick list. The bus outlives this test, so it is taken
    // off again in the last line.
    EXPECT_EQ(engine->TickObjects().size(), 1u);
    std::thread raiser([&] {
        for (int i = 0; i < 100; ++i) EventManager::Dispatch(context, "SOCKET_DATA", {i});
    });
    raiser.join();
    // The raising thread has ended by now, so an empty list shows that Dispatch queues and calls
    // nobody.
    EXPECT_TRUE(listener->got.empty());
    EventManager::instance().Update();
    std::vector<int> expected(100);
    for (int i = 0; i < 100; ++i) expected[i] = i;
    EXPECT_EQ(listener->got, expected);
    EventManager::RemoveListener(context, "SOCKET_DATA", std::nullopt);
    Engine::RemoveTickObject(&EventManager::instance());
}

TEST_F(EngineFixture, QuitClosesTheGameConnections) {
    Tovi::Net::TcpGameClientForLua facade;
    player->Shutdown();
    EXPECT_EQ(facade.ClearCount(), 2);  // on quit, and again when the engine is destroyed
}

}  // namespace
