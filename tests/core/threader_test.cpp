/*
 * Exercises the static job runner along its two paths: one shared worker that runs queued jobs in
 * order, and dedicated threads that stay listed until they are removed or cleared. Worker, queue
 * and thread list outlive a single test, so the fixture clears them on both sides of it and
 * records log lines in between. Tests line threads up with promises, a gate and a marker job; the
 * fixed sleeps inside two jobs only stretch them, so that a Clear returning early or work
 * overlapping would show.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Threader.h"

namespace {

using Core::ServiceLogSink;
using Core::Threader;
using namespace std::chrono_literals;

// A gate a job waits at until the test opens it, or until the job's thread is asked to stop.
class Gate {
public:
    void Open() { _open.store(true); }
    // Returns true when opened, false when stopped.
    bool Wait() {
        // Polls in 1 ms naps through Threader::SleepFor, so a stop request ends the wait just as
        // opening does. A gate that is already open returns true without sleeping, and nothing
        // closes it again.
        while (!_open.load()) {
            if (!Threader::SleepFor(1ms)) return false;
        }
        return true;
    }

private:
    std::atomic<bool> _open{false};
};

class ThreaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before the sink is set, so the warning Clear writes does not land in this test's
        // lines.
        Threader::Clear();
        Threader::Log().Set([this](int level, const std::string& text) {
            std::lock_guard lock(_mutex);
            _lines.push_back({level, text});
        });
    }
    void TearDown() override {
        // Clear comes before the sink is detached: jobs that are still ending may log, and the
        // sink needs this fixture alive.
        Threader::Clear();
        Threader::Log().Set(nullptr);
    }

    // Queues a marker job and waits until the worker ran it, so every job queued before it
    // has run too.
    static void Drain() {
        // Call this from outside the worker only. A job that drained would wait for a marker
        // queued behind itself and never finish.
        std::promise<void> done;
        Threader::RunFunc(Threader::MakeJob([&] { done.set_value(); }));
        done.get_future().get();
    }

    std::vector<std::pair<int, std::string>> Lines() {
        // Returns a copy made under the lock, so a test can search it while other threads go on
        // logging.
        std::lock_guard lock(_mutex);
        return _lines;
    }

    std::mutex _mutex;
    std::vector<std::pair<int, std::string>> _lines;
};

TEST_F(ThreaderTest, JobsRunInTheOrderTheyWereAdded) {
    std::mutex mutex;
    std::vector<int> order;
    for (int i = 0; i < 20; ++i) {
        // i is captured by value because the loop moves on before the job runs; the mutex and the
        // vector are captured by reference and outlive the jobs thanks to Drain.
        Threader::RunFunc(Threader::MakeJob([&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
        }));
    }
    Drain();
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i) expected[i] = i;
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(Threader::HasWorker());
}

TEST_F(ThreaderTest, QueuedOrRunningDuplicateIsSkippedAndLaterJobsRunInNextBatch) {
    Gate gate;
    std::promise<void> gateReached;
    std::atomic<int> gateRuns{0}, aRuns{0};
    std::mutex mutex;
    std::vector<std::string> order;
    const auto record = [&](const char* what) {
        std::lock_guard lock(mutex);
        order.push_back(what);
    };
    const auto gateJob = Threader::MakeJob([&] {
        // Only the first run fulfils the promise, since a second set_value would throw. An
        // unwanted repeat therefore shows up as a count of 2 rather than as an exception inside
        // the job.
        if (gateRuns.fetch_add(1) == 0) gateReached.set_value();
        gate.Wait();
        record("gate");
    });
    const auto a = Threader::MakeJob([&] {
        ++aRuns;
        record("a");
    });
    Threader::RunFunc(gateJob);
    gateReached.get_future().get();  // the gate's batch is running now
    // With the gate's batch held open, these calls can only queue. A duplicate is the same job
    // object passed again; jobs made separately from the same code all run, as the 100 in the last
    // test do.
    Threader::RunFunc(a);
    Threader::RunFunc(a);        // waiting duplicate
    Threader::RunFunc(gateJob);  // duplicate of the running batch's job
    Threader::RunFunc(Threader::MakeJob([&] { record("b"); }));
    gate.Open();
    Drain();
    EXPECT_EQ(gateRuns.load(), 1);
    EXPECT_EQ(aRuns.load(), 1);
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<std::string>{"gate", "a", "b"}));
}

TEST_F(ThreaderTest, FailingJobIsLoggedAndTheNextOneRuns) {
    std::atomic<bool> after{false};
    Threader::RunFunc(Threader::MakeJob([] { throw std::runtime_error("unpack failed"); }));
    Threader::RunFunc(Threader::MakeJob([&] { after = true; }));
    Drain();
    EXPECT_TRUE(after.load());
    const auto lines = Lines();
    // Searches for the line instead of comparing the whole list, so other log lines do not matter.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        std::pair<int, std::string>{ServiceLogSink::kError, "unpack failed"}),
              lines.end());
}

TEST_F(ThreaderTest, RunFuncWithoutAloneThreadUsesTheWorker) {
    std::promise<std::thread::id> ran;
    EXPECT_EQ(Threader::RunFunc(
                  Threader::MakeJob([&] { ran.set_value(std::this_thread::get_id()); }), false),
              nullptr);
    EXPECT_NE(ran.get_future().get(), std::this_thread::get_id());
    // Counts dedicated threads only, so the worker that ran the job does not appear.
    EXPECT_EQ(Threader::ThreadCount(), 0u);
}

TEST_F(ThreaderTest, ClearDropsQueuedJobsWaitsForTheRunningOneAndStartsFreshAfter) {
    Gate gate;  // never opened: the job ends only when asked to stop
    std::promise<void> started;
    std::atomic<bool> runningFinished{false}, queuedRan{false};
    Threader::RunFunc(Threader::MakeJob([&] {
        started.set_value();
        // False means the wait ended through a stop request, so Clear must ask for the stop before
        // it waits; otherwise both sides would hang.
        EXPECT_FALSE(gate.Wait());
        EXPECT_TRUE(Threader::IsStopRequested());
        std::this_thread::sleep_for(20ms);  // work that runs on after the stop request
        runningFinished = true;
    }));
    Threader::RunFunc(Threader::MakeJob([&] { queuedRan = true; }));
    // Makes sure Clear meets one running job and one queued job, not two queued ones.
    started.get_future().get();
    Threader::Clear();
    EXPECT_TRUE(runningFinished.load());  // Clear returned only after the job ended
    EXPECT_FALSE(Threader::HasWorker());

    Drain();  // a fresh worker with an empty list
    // Had the dropped job survived in the queue, it would have run ahead of Drain's marker.
    EXPECT_FALSE(queuedRan.load());
    const auto lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        std::pair<int, std::string>{ServiceLogSink::kWarning, "Threader:Clear()"}),
              lines.end());
}

TEST_F(ThreaderTest, JobThatClearsFromInsideNeverOverlapsTheRestartedWork) {
    // The same work (one cache writer) is restarted from inside the old job, which cannot wait
    // for itself; the new worker's job must still wait until the old one has ended.
    std::atomic<int> active{0};
    std::atomic<int> maxActive{0};
    std::promise<void> newDone;
    const auto enter = [&] {
        const int now = ++active;
        int seen = maxActive.load();
        // Raises the recorded maximum without a lock. With now 2 and seen 1 it stores 2; if
        // another thread got there first, the failed exchange reloads seen and the loop checks
        // again.
        while (now > seen && !maxActive.compare_exchange_weak(seen, now)) {
        }
    };
    const auto writer = Threader::MakeJob([&] {
        enter();
        --active;
        newDone.set_value();
    });
    Threader::RunFunc(Threader::MakeJob([&] {
        enter();
        Threader::Clear();
        Threader::RunFunc(writer);
        // Keeps active at 1 long enough for a writer that started too early to push it, and so
        // maxActive, to 2.
        std::this_thread::sleep_for(30ms);  // still writing
        --active;
    }));
    newDone.get_future().get();
    EXPECT_EQ(maxActive.load(), 1);
}

TEST_F(ThreaderTest, ClearStopsEveryDedicatedThreadAndWaitsForThem) {
    constexpr int kThreads = 3;
    std::atomic<int> passes{0}, ended{0};
    std::vector<std::shared_ptr<Threader::Thread>> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.push_back(Threader::RunFunc(Threader::MakeJob([&] {
                                                while (Threader::SleepFor(2ms)) ++passes;
                                                // A stop request is the only way out of the loop
                                                // above, so ended reaches 3 only once each thread
                                                // was told to stop.
                                                ++ended;
                                            }),
                                            true));
        ASSERT_NE(threads.back(), nullptr);
    }
    EXPECT_EQ(Threader::ThreadCount(), static_cast<std::size_t>(kThreads));
    while (passes.load() < kThreads) std::this_thread::yield();
    Threader::Clear();
    EXPECT_EQ(ended.load(), kThreads);
    for (const auto& thread : threads) EXPECT_FALSE(thread->IsAlive());
    EXPECT_EQ(Threader::ThreadCount(), 0u);
}

TEST_F(ThreaderTest, RemoveStopsOnlyThatThread) {
    std::atomic<bool> firstEnded{false}, secondEnded{false};
    auto first = Threader::RunFunc(Threader::MakeJob([&] {
                                       while (Threader::SleepFor(2ms)) {
                                       }
                                       firstEnded = true;
                                   }),
                                   true);
    auto second = Threader::RunFunc(Threader::MakeJob([&] {
                                        while (Threader::SleepFor(2ms)) {
                                        }
                                        secondEnded = true;
                                    }),
                                    true);
    Threader::Remove(first);
    // Read straight after Remove without polling, so Remove has to wait for the thread to end.
    EXPECT_TRUE(firstEnded.load());
    EXPECT_FALSE(first->IsAlive());
    EXPECT_TRUE(second->IsAlive());
    EXPECT_EQ(Threader::ThreadCount(), 1u);

    Threader::Remove(first);    // no longer in the list
    Threader::Remove(nullptr);  // none
    EXPECT_TRUE(second->IsAlive());
    const auto lines = Lines();
    // Remove logs once per call, even for an unlisted thread or null, hence 3 lines for one thread
    // stopped.
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(),
                   std::pair<int, std::string>{ServiceLogSink::kWarning, "Threader:Remove()"}),
        3);
}

TEST_F(ThreaderTest, DedicatedThreadCanRemoveItself) {
    // A heartbeat that closes its own connection removes its own thread.
    std::promise<std::shared_ptr<Threader::Thread>> handle;
    // The job needs its own handle, which exists only after RunFunc returns, so it blocks on this
    // future until then. It is shared because the lambda holds its copy as const, and only a
    // shared future can be read that way.
    auto future = handle.get_future().share();
    std::promise<void> removed;
    auto thread = Threader::RunFunc(Threader::MakeJob([&, future] {
                                        // Called on the thread being removed, so it cannot wait
                                        // for the end; it returns with the stop requested and the
                                        // job carries on.
                                        Threader::Remove(future.get());
                                        EXPECT_TRUE(Threader::IsStopRequested());
                                        removed.set_value();
                                    }),
                                    true);
    handle.set_value(thread);
    removed.get_future().get();
    // The list entry is gone already, though the thread itself may still be finishing.
    EXPECT_EQ(Threader::ThreadCount(), 0u);
    while (thread->IsAlive()) std::this_thread::yield();
}

TEST_F(ThreaderTest, DedicatedThreadEndingOnItsOwnStaysListedUntilClear) {
    std::promise<void> done;
    auto thread = Threader::RunFunc(Threader::MakeJob([&] { done.set_value(); }), true);
    done.get_future().get();
    // The count follows the list, not running threads: the job is done, yet the entry remains.
    EXPECT_EQ(Threader::ThreadCount(), 1u);
    Threader::Clear();
    EXPECT_FALSE(thread->IsAlive());
    EXPECT_EQ(Threader::ThreadCount(), 0u);
}

TEST_F(ThreaderTest, ConcurrentFirstUseMakesOneWorker) {
    std::mutex mutex;
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i) {
        callers.emplace_back([&] {
            for (int j = 0; j < 25; ++j) {
                Threader::RunFunc(Threader::MakeJob([&] {
                    std::lock_guard lock(mutex);
                    ranOn.push_back(std::this_thread::get_id());
                }));
            }
        });
    }
    // All 4 * 25 = 100 jobs are queued once the callers have joined, so Drain's marker falls
    // behind every one.
    for (auto& caller : callers) caller.join();
    Drain();
    std::lock_guard lock(mutex);
    ASSERT_EQ(ranOn.size(), 100u);
    // A second worker created in the race would show here as ids that differ from the first.
    EXPECT_EQ(std::count(ranOn.begin(), ranOn.end(), ranOn.front()), 100);
}

}  // namespace
