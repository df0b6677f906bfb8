/*
 * Checks that log lines and posted functions from worker threads are delivered on the main thread
 * in the order they were made. The worker is joined first, the test then makes sure nothing has
 * been delivered, and one Player::Step empties the queue. A log call on the main thread also
 * delivers the lines queued before it. The last test compares the exact text written to stderr.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "EngineTestSupport.h"
#include "engine/MainThread.h"
#include "engine/MainThreadDispatcher.h"

using namespace kiln::engine;
using kiln::test::LogCatcher;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleSink(false); }
    // The switch is static, so it is put back here even if a test ends early.
    void TearDown() override { Log::SetEnabled(true); }
    Player player;
};

TEST_F(LogTest, LinesFromAnotherThreadReachTheHookOnTheMainThreadInOrder) {
    LogCatcher log;
    // Starts true and can only turn false, so a single call off the main thread is enough to fail
    // the test.
    bool allOnMain = true;
    int id = Log::AddHook([&](const std::string&, const std::string&, LogType) {
        allOnMain = allOnMain && MainThread::IsMainThread();
    });
    std::thread worker([] {
        for (int i = 0; i < 100; ++i) Log::Info("line " + std::to_string(i));
        Log::Warning("last");
    });
    worker.join();
    EXPECT_TRUE(log.lines.empty());  // nothing reaches the hook off the main thread
    player.Step(0.1f);
    // The hook holds a reference to a local variable and must be gone before the test returns.
    Log::RemoveHook(id);
    // 100 numbered lines and the closing warning.
    ASSERT_EQ(log.lines.size(), 101u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(log.lines[i].message, "line " + std::to_string(i));
    EXPECT_EQ(log.lines[100].type, LogType::Warning);
    EXPECT_TRUE(allOnMain);
}

TEST_F(LogTest, MainThreadLineComesAfterQueuedOnes) {
    LogCatcher log;
    std::thread([] { Log::Info("from worker"); }).join();
    // No step is needed: this call hands over the waiting worker line before its own.
    Log::Error("from main");
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].message, "from worker");
    EXPECT_EQ(log.lines[1].message, "from main");
    EXPECT_EQ(log.lines[1].type, LogType::Error);
}

TEST_F(LogTest, DisabledLogDropsLinesAndRemovedHookHearsNothing) {
    LogCatcher log;
    Log::SetEnabled(false);
    Log::Info("dropped");
    // Lines written while the log is off are lost, not held back: switching it on again does not
    // bring "dropped" to the catcher.
    Log::SetEnabled(true);
    int calls = 0;
    int id = Log::AddHook([&](const std::string&, const std::string&, LogType) { ++calls; });
    Log::RemoveHook(id);
    Log::Info("kept");
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].message, "kept");
}

TEST_F(LogTest, DispatcherRunsPostedFunctionsInOrderAtTheNextFrame) {
    std::vector<int> ran;
    std::atomic<bool> offMain{false};
    // The posted functions run long after the loop has ended, so they copy i. They refer to ran
    // and offMain, which outlive the step.
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            MainThreadDispatcher::Post([&ran, i, &offMain] {
                ran.push_back(i);
                if (!MainThread::IsMainThread()) offMain = true;
            });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    // Placed between the worker's functions and a last one, to show that a failure does not stop
    // the rest of the queue.
    MainThreadDispatcher::Post([] { throw std::runtime_error("posted failure"); });
    MainThreadDispatcher::Post([&ran] { ran.push_back(99); });
    LogCatcher log;
    player.Step(0.1f);
    // 50 from the worker and the closing 99; the function that throws adds nothing.
    ASSERT_EQ(ran.size(), 51u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[i], i);
    EXPECT_EQ(ran.back(), 99);  // runs after a failing one
    EXPECT_FALSE(offMain);
    EXPECT_TRUE(log.Has(LogType::Exception, "posted failure"));
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
}

TEST_F(LogTest, TheConsoleShowsAStackTraceOnTheLinesAfterItsMessage) {
    Log::SetConsoleSink(true);
    ::testing::internal::CaptureStderr();
    // The trace brings its own closing newline, and no blank line may follow it. The warning has
    // no trace, so its line stands alone.
    Log::Write(LogType::Exception, "Main.lua:3: boom", "stack traceback:\n\tMain.lua:3: in main\n");
    Log::Warning("no trace");
    const std::string err = ::testing::internal::GetCapturedStderr();
    Log::SetConsoleSink(false);
    EXPECT_EQ(err,
              "Exception: Main.lua:3: boom\nstack traceback:\n\tMain.lua:3: in main\n"
              "Warning: no trace\n");
}

}  // namespace
