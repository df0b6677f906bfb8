/*
 * Tests the loader that can split a download into parts, against a real nginx for correct range
 * replies and a fault server for broken ones. A test sets the device figures, which decide the
 * number of parts, before LoadAssets, then calls Step until the owner's callback has run or an
 * error is pending. Where timing matters, a hand-moved clock replaces the engine's, so windows and
 * timeouts depend on the test and not on the machine. Part files on disk and the server's access
 * log show what was really fetched again. The last test covers the copy used when parts are
 * merged.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/FaultServer.h"
#include "support/NginxServer.h"
#include "support/TempDir.h"
#include "update/WebLoaderEX.h"

namespace {

namespace fs = std::filesystem;
using Core::WebLoaderEX;
using Core::WebLoadStatus;
using kiln::test::FaultServer;
using kiln::test::NginxServer;
using kiln::test::TempDir;

constexpr std::int64_t kMiB = 1048576;

// The same size and seed give the same bytes on every run, and different seeds tell stale content
// from fresh. The + 1 keeps seed 0 from starting at state 0, which these shifts and xors would
// never leave.
std::string MakeBytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xff);
    }
    return bytes;
}

// The engine clock, moved by hand.
struct FakeClock {
    // The function handed to the loader holds its own reference to this value, so Advance is seen
    // through every copy. It is atomic so that a read from another thread is well defined.
    std::shared_ptr<std::atomic<double>> now = std::make_shared<std::atomic<double>>(1000.0);
    WebLoaderEX::Clock Fn() const {
        return [now = now] { return now->load(); };
    }
    void Advance(double seconds) { now->store(now->load() + seconds); }
};

// What the owner sees of one download.
struct Owner {
    int completions = 0;
    bool success = false;
    std::vector<std::string> errors;
    // Starts below any real position, so a first report of 0 does not count as going back.
    std::int64_t lastCurrent = -1;
    std::int64_t lastTotal = -1;
    bool progressWentBack = false;

    // The callbacks keep a pointer to this object: it must stay where it is, and alive, while the
    // loader can still call them.
    void Attach(WebLoaderEX& loader) {
        loader.OnUpdateError = [this](const std::string& text) { errors.push_back(text); };
        loader.OnUpdateProcess = [this](std::int32_t current, std::int32_t total) {
            // Equal values are allowed; only a smaller position than the last one counts as going
            // back.
            if (current < lastCurrent) progressWentBack = true;
            lastCurrent = current;
            lastTotal = total;
        };
    }
    WebLoaderEX::CompleteCallback Callback() {
        return [this](bool ok) {
            ++completions;
            success = ok;
        };
    }
};

// Steps the loader until `until` holds; false when that takes unreasonably long.
bool StepUntil(WebLoaderEX& loader, const std::function<bool()>& until) {
    // Measured in real time even when the loader runs on a fake clock, so a stuck download ends
    // the wait. The condition is tested before the first step, so one that already holds costs no
    // step.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!until()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        loader.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Lists what a finished download should have removed, such as part files. Paths are compared as
// spelled, so the folder must be the target's own parent path.
std::vector<std::string> LeftoverFiles(const fs::path& folder, const fs::path& target) {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path() != target) left.push_back(entry.path().filename().string());
    return left;
}

// Looks for the prefix at the start of a line only. Access log lines begin with the method, so
// "GET " does not count a HEAD, and a longer prefix can include the status code.
int CountLines(const std::string& log, const std::string& prefix) {
    std::istringstream in(log);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) ++count;
    return count;
}

// --- a whole download in parts ---

struct PartsCase {
    // The first two fields describe the device; the last is the number of parts expected for it.
    std::int32_t memoryMB;
    std::int32_t processors;
    std::int32_t parts;
};

void PrintTo(const PartsCase& c, std::ostream* os) {
    *os << c.memoryMB << " MB, " << c.processors << " cpu: " << c.parts << " parts";
}

class WebLoaderEXParts : public testing::TestWithParam<PartsCase> {};

TEST_P(WebLoaderEXParts, DownloadsTheExactBytesInTheDevicesNumberOfParts) {
    const auto param = GetParam();
    NginxServer nginx;
    // Seven whole MiB allow up to seven parts. The size, 7864323, does not divide evenly by 7, 5,
    // 4 or 2, so each split has a remainder: 7 parts of 1123474 bytes leave 5 over, which would be
    // missing if all parts had the same length.
    const std::string content = MakeBytes(7 * kMiB + kMiB / 2 + 3, 1);
    nginx.WriteFile("pack.bin", content);
    TempDir dir;
    const fs::path target = dir.File("cache/pack.bin");

    WebLoaderEX loader;
    loader.cMMulFlag = 1;  // one part per whole MiB, so a small file can use every part
    loader.SetDeviceInfo(param.memoryMB, param.processors);
    Owner owner;
    owner.Attach(loader);
    loader.LoadAssets(nginx.Url("/pack.bin"), target.string(), owner.Callback(), 4096, 3, 0, false,
                      1);
    ASSERT_TRUE(StepUntil(loader, [&] { return owner.completions > 0; }));

    EXPECT_TRUE(owner.success);
    EXPECT_TRUE(owner.errors.empty());
    // The file is the same in every case, so a number below seven comes from the memory and
    // processor figures alone.
    EXPECT_EQ(loader.GetNumSegments(), param.parts);
    EXPECT_EQ(loader.GetNeedSegment(), param.parts > 1);
    EXPECT_EQ(TempDir::ReadFile(target), content);
    EXPECT_TRUE(LeftoverFiles(target.parent_path(), target).empty());
    EXPECT_EQ(owner.lastTotal, static_cast<std::int64_t>(content.size()));
    EXPECT_FALSE(owner.progressWentBack);
    // One GET per part: nothing was fetched twice and no part was restarted.
    EXPECT_EQ(CountLines(nginx.AccessLog(), "GET "), param.parts);
    // After completion the loader has reset itself; the owner does not have to call Clear.
    EXPECT_FALSE(loader.isLoading());
    EXPECT_EQ(loader.curStatus(), WebLoadStatus::None);
}

INSTANTIATE_TEST_SUITE_P(Devices, WebLoaderEXParts,
                         testing::Values(PartsCase{50000, 8, 7}, PartsCase{30000, 8, 5},
                                         PartsCase{3000, 6, 5}, PartsCase{2500, 8, 4},
                                         PartsCase{1000, 2, 2}, PartsCase{3000, 1, 1}),
                         [](const auto& info) {
                             // The text from PrintTo has spaces and a colon, which a gtest name
                             // may not contain, so the name is built separately.
                             return std::to_string(info.param.memoryMB) + "MB_" +
                                    std::to_string(info.param.processors) + "cpu";
                         });

TEST(WebLoaderEX, ResumesPartFilesAndDiscardsOneLongerThanItsPart) {
    NginxServer nginx;
    const std::string content = MakeBytes(3 * kMiB + 1000, 2);
    nginx.WriteFile("pack.bin", content);
    TempDir dir;
    const fs::path target = dir.File("pack.bin");
    // Must match the loader's own split: equal parts, rounded down, with the last one taking the
    // rest. For 3146728 bytes that is 1048909, 1048909 and 1048910.
    const std::size_t p = content.size() / 3;
    dir.Write("pack.bin.part0", content.substr(0, p));                       // complete
    dir.Write("pack.bin.part1", content.substr(p, p / 2));                   // half
    // Ten bytes more than the part can hold, and from another seed, so any of it left in the
    // result would show up in the comparison.
    dir.Write("pack.bin.part2", MakeBytes(content.size() - 2 * p + 10, 9));  // stale, too long

    WebLoaderEX loader;
    loader.cMMulFlag = 1;
    loader.SetDeviceInfo(50000, 8);
    Owner owner;
    loader.LoadAssets(nginx.Url("/pack.bin"), target.string(), owner.Callback(), 4096, 3, 0, false,
                      1);
    ASSERT_TRUE(StepUntil(loader, [&] { return owner.completions > 0; }));

    ASSERT_TRUE(owner.success);
    EXPECT_EQ(loader.GetNumSegments(), 3);
    EXPECT_EQ(TempDir::ReadFile(target), content);
    // The complete part is not asked for again; the half one asks only for its rest.
    const std::string log = nginx.AccessLog();
    // The two requests are for the second half of part 1 and the whole of part 2. Both are
    // answered with 206, since each asks for a range.
    EXPECT_EQ(CountLines(log, "GET "), 2) << log;
    EXPECT_EQ(CountLines(log, "GET /pack.bin HTTP/1.1 206"), 2) << log;
}

TEST(WebLoaderEX, ATargetThatIsCompleteAlreadyNeedsNoGet) {
    NginxServer nginx;
    const std::string content = MakeBytes(100000, 3);
    nginx.WriteFile("pack.bin", content);
    TempDir dir;
    const fs::path target = dir.Write("pack.bin", content);

    WebLoaderEX loader;
    Owner owner;
    loader.LoadAssets(nginx.Url("/pack.bin"), target.string(), owner.Callback(), 4096, 3, 0, false,
                      1);
    // The first step finds the target complete and the second runs the callback, so completion is
    // never delivered in the step that detects it.
    loader.Step();
    EXPECT_EQ(loader.curStatus(), WebLoadStatus::Done);
    loader.Step();
    EXPECT_EQ(owner.completions, 1);
    EXPECT_TRUE(owner.success);
    EXPECT_EQ(CountLines(nginx.AccessLog(), "GET "), 0);
}

TEST(WebLoaderEX, ResumesAfterACutConnection) {
    FaultServer faults;
    const std::string& content = faults.Body();
    TempDir dir;
    const fs::path target = dir.File("pack.bin");
    const fs::path partFile = dir.File("pack.bin.part");

    // The cut leaves the first half in the part file, and the target untouched.
    {
        WebLoaderEX loader;
        // With one processor the download is a single stream, and its part file carries no index.
        loader.SetDeviceInfo(4000, 1);
        Owner owner;
        loader.LoadAssets(faults.Url("/cut"), target.string(), owner.Callback(), 4096, 3, 0, false,
                          1);
        // Stops at the pending error, before the next step can restart the download and touch the
        // part file. Pause then drops that error without telling the owner.
        ASSERT_TRUE(StepUntil(loader, [&] { return loader.GetPendingError().has_value(); }));
        EXPECT_EQ(loader.GetPendingError()->find(" --- webLoader --- :- loadInfo error -"), 0u)
            << *loader.GetPendingError();
        loader.Pause(true);
        EXPECT_FALSE(loader.GetPendingError().has_value());
        EXPECT_EQ(owner.completions, 0);
    }
    EXPECT_FALSE(fs::exists(target));
    const std::string half = TempDir::ReadFile(partFile);
    // The first half is rounded up: of 5 bytes, 5 - 5 / 2 = 3 would arrive.
    ASSERT_EQ(half, content.substr(0, content.size() - content.size() / 2));

    // A server that does ranges finishes it from where it broke off.
    NginxServer nginx;
    nginx.WriteFile("pack.bin", content);
    // A new loader knows nothing of the first attempt, so the part file alone tells it where to go
    // on.
    WebLoaderEX loader;
    loader.SetDeviceInfo(4000, 1);
    Owner owner;
    loader.LoadAssets(nginx.Url("/pack.bin"), target.string(), owner.Callback(), 4096, 3, 0, false,
                      1);
    ASSERT_TRUE(StepUntil(loader, [&] { return owner.completions > 0; }));
    ASSERT_TRUE(owner.success);
    EXPECT_EQ(TempDir::ReadFile(target), content);
    EXPECT_FALSE(fs::exists(partFile));
    const std::string log = nginx.AccessLog();
    // A single 206 and no other GET: the bytes already on disk were not requested again.
    EXPECT_EQ(CountLines(log, "GET /pack.bin HTTP/1.1 206"), 1) << log;
    EXPECT_EQ(CountLines(log, "GET "), 1) << log;
}

// --- replies that do not fit the asked range ---

TEST(WebLoaderEX, AWrongContentRangeIsNeverAppended) {
    FaultServer faults;
    TempDir dir;
    const fs::path target = dir.File("pack.bin");
    // With 1000 bytes on disk the request has to start at offset 1000, and a reply for another
    // range would put its bytes in the wrong place.
    const std::string resumed = faults.Body().substr(0, 1000);
    const fs::path partFile = dir.Write("pack.bin.part", resumed);

    WebLoaderEX loader;
    loader.SetDeviceInfo(4000, 1);
    Owner owner;
    owner.Attach(loader);
    loader.LoadAssets(faults.Url("/bad-range"), target.string(), owner.Callback(), 4096, 0, 0,
                      false, 1);
    ASSERT_TRUE(StepUntil(loader, [&] { return loader.GetPendingError().has_value(); }));
    EXPECT_NE(loader.GetPendingError()->find("netError:- loadInfo error - == HttpResponseMessage"),
              std::string::npos)
        << *loader.GetPendingError();
    // Checked while the error is still pending, so it covers the first reply; the same check at
    // the end covers the restarts.
    EXPECT_EQ(TempDir::ReadFile(partFile), resumed);

    // Every restart meets the same reply; the download fails and keeps only what was right.
    ASSERT_TRUE(StepUntil(loader, [&] { return owner.completions > 0; }));
    EXPECT_FALSE(owner.success);
    // The failures that led to a restart are not passed to the owner; one report arrives, after
    // the last.
    ASSERT_EQ(owner.errors.size(), 1u);
    EXPECT_EQ(owner.errors[0].rfind("netError --- webLoader --- netError:", 0), 0u);
    EXPECT_EQ(TempDir::ReadFile(partFile), resumed);
    EXPECT_FALSE(fs::exists(target));
}

TEST(WebLoaderEX, AWholeBodyForAResumedRangeIsNotAppendedAndThePartStartsOver) {
    FaultServer faults;
    TempDir dir;
    const fs::path target = dir.File("pack.bin");
    // Appending the whole body here would give a file 1000 bytes too long, with its beginning
    // repeated.
    dir.Write("pack.bin.part", faults.Body().substr(0, 1000));

    WebLoaderEX loader;
    loader.SetDeviceInfo(4000, 1);
    Owner owner;
    loader.LoadAssets(faults.Url("/ignore-range"), target.string(), owner.Callback(), 4096, 0, 0,
                      false, 1);
    ASSERT_TRUE(StepUntil(loader, [&] { return owner.completions > 0; }));
    ASSERT_TRUE(owner.success);
    EXPECT_EQ(TempDir::ReadFile(target), faults.Body());
}

TEST(WebLoaderEX, AFileThatShrinksAfterThePlanIsFetchedAgainWithoutStaleBytes) {
    NginxServer nginx;
    nginx.WriteFile("pack.bin", MakeBytes(3 * kMiB + 1000, 4));
    TempDir dir;
    const fs::path target = dir.File("pack.bin");

    WebLoaderEX loader;
    loader.cMMulFlag = 1;
    loader.SetDeviceInfo(50000, 8);
    Owner owner;
    loader.LoadAssets(nginx.Url("/pack.bin"), target.string(), owner.Callback(), 4096, 3, 0, false,
                      1);
    // Exactly one step, so that the plan is made from the old size and the file changes before the
    // plan has been carried out.
    loader.Step();  // the plan: three parts of the long file
    ASSERT_EQ(loader.GetNumSegments(), 3);
    // The parts now meet a shorter file: a 416 for the last, short ranges for the others.
    const std::string shorter = MakeBytes(kMiB + kMiB / 2, 5);
    // The new length is 1572864. The third part starts at 2 * 1048909 = 2097818, past the end,
    // which gives the 416; the second starts at 1048909 and finds only 523955 bytes.
    nginx.WriteFile("pack.bin", shorter);
    ASSERT_TRUE(StepUntil(loader, [&] { return owner.completions > 0; }));
    ASSERT_TRUE(owner.success);
    EXPECT_EQ(TempDir::ReadFile(target), shorter);
    // A lower bound only, as the number of 416 replies depends on how the parts and restarts
    // overlap.
    EXPECT_GE(CountLines(nginx.AccessLog(), "GET /pack.bin HTTP/1.1 416"), 1);
}

// --- restarts and the delayed report ---

class WebLoaderEXDelay : public testing::TestWithParam<int> {};

TEST_P(WebLoaderEXDelay, ReportsTheFinalErrorAfterLoadGapPlusOneSteps) {
    const int loadGap = GetParam();
    FaultServer faults;
    TempDir dir;
    FakeClock clock;
    WebLoaderEX loader;
    // The clock is never moved here, so all the restarts fall into one window.
    loader.SetClock(clock.Fn());
    Owner owner;
    owner.Attach(loader);
    loader.LoadAssets(faults.Url("/500"), dir.File("pack.bin").string(), owner.Callback(), 4096,
                      loadGap, 0, false, 1);
    // Steps 1, 3, 5, 7 fail their HEAD; 2, 4, 6 restart; the fourth failure (step 7) is
    // reported loadGap + 1 steps later.
    const int reportStep = 8 + loadGap;
    for (int step = 1; step < reportStep; ++step) {
        loader.Step();
        ASSERT_EQ(owner.completions, 0) << "step " << step;
    }
    EXPECT_EQ(faults.RequestCount(), 4);
    loader.Step();
    ASSERT_EQ(owner.completions, 1);
    EXPECT_FALSE(owner.success);
    ASSERT_EQ(owner.errors.size(), 1u);
    EXPECT_EQ(owner.errors[0],
              "netError --- webLoader --- netError:-- FPointAndMulDown request is Error : "
              "InternalServerError --");
    EXPECT_FALSE(loader.isLoading());
    EXPECT_EQ(loader.curStatus(), WebLoadStatus::None);
    // One more step after the report shows that it is neither repeated nor followed by a new
    // request.
    loader.Step();
    EXPECT_EQ(owner.completions, 1);
    EXPECT_EQ(faults.RequestCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Gaps, WebLoaderEXDelay, testing::Values(0, 2, 30),
                         [](const auto& info) { return "gap" + std::to_string(info.param); });

TEST(WebLoaderEX, RestartsThreeTimesPerSixtySeconds) {
    FaultServer faults;
    TempDir dir;
    FakeClock clock;
    std::mutex linesMutex;
    std::vector<std::string> lines;
    // The sink is shared by all loaders and captures local variables by reference, so it has to be
    // removed before this test returns. The mutex covers lines that are logged from another
    // thread.
    WebLoaderEX::Log().Set([&](int level, const std::string& text) {
        std::lock_guard lock(linesMutex);
        if (level == Core::ServiceLogSink::kError) lines.push_back(text);
    });
    WebLoaderEX loader;
    loader.SetClock(clock.Fn());
    Owner owner;
    // The gap of 1000 is far more than the 83 steps taken here, so the final report cannot arrive
    // and reset the loader halfway.
    loader.LoadAssets(faults.Url("/500"), dir.File("pack.bin").string(), owner.Callback(), 4096,
                      1000, 0, false, 1);
    for (int step = 0; step < 40; ++step) loader.Step();
    EXPECT_EQ(faults.RequestCount(), 4);  // the first try and three restarts
    EXPECT_EQ(owner.completions, 0);      // the report is still counting
    {
        std::lock_guard lock(linesMutex);
        // Four failures leave three error lines, as many as there were restarts.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].rfind(" isCanResert curCutDownTime is 60 and Load File is Error : ", 0),
                  0u)
            << lines[0];
    }

    // Once the window has passed, a pending error opens a new one with three more restarts.
    clock.Advance(61);
    loader.Step();  // the window closes; the report goes on counting
    EXPECT_EQ(faults.RequestCount(), 4);
    loader.Step();  // a new window: restart
    loader.Step();  // a new plan
    EXPECT_EQ(faults.RequestCount(), 5);
    for (int step = 0; step < 40; ++step) loader.Step();
    // The fifth request was already the first restart of the new window, so two more make 4 + 3 =
    // 7. The other steps only count towards the report.
    EXPECT_EQ(faults.RequestCount(), 7);  // three restarts in the new window, no more
    EXPECT_EQ(owner.completions, 0);
    WebLoaderEX::Log().Set({});
}

// --- the idle watchdog ---

TEST(WebLoaderEX, IdleWatchdogEndsAStalledBodyAfterFifteenSeconds) {
    FaultServer faults;
    TempDir dir;
    FakeClock clock;
    WebLoaderEX loader;
    loader.SetClock(clock.Fn());
    loader.SetDeviceInfo(4000, 1);
    Owner owner;
    loader.LoadAssets(faults.Url("/stall-body"), dir.File("pack.bin").string(), owner.Callback(),
                      4096, 30, 0, false, 1);
    // The two steps are needed in this order: the idle time can only run once a part is loading.
    loader.Step();  // plan
    loader.Step();  // the part's task starts; the body never comes
    ASSERT_EQ(loader.curStatus(), WebLoadStatus::Loading);
    // Exactly 15 seconds is still accepted, and further steps change nothing because the clock
    // stands still. One second more passes the limit, and the error text carries the measured 16.
    clock.Advance(15);
    for (int step = 0; step < 5; ++step) loader.Step();
    EXPECT_FALSE(loader.GetPendingError().has_value());
    clock.Advance(1);
    loader.Step();
    ASSERT_TRUE(loader.GetPendingError().has_value());
    EXPECT_EQ(*loader.GetPendingError(), " --- webLoader --- netError: load file is time out 16");
    loader.Step();  // the restart closes the stalled part
    EXPECT_EQ(loader.curStatus(), WebLoadStatus::Inited);
    // The restart drops the parts of the old plan, so the stalled one cannot go on writing while a
    // new plan is made.
    EXPECT_EQ(loader.GetPartCount(), 0u);
    loader.Clear();
}

// --- pause, dedicated thread ---

TEST(WebLoaderEX, PauseAndResumeMakeANewPlanThatResumes) {
    NginxServer nginx;
    const std::string content = MakeBytes(2 * kMiB, 6);
    nginx.WriteFile("pack.bin", content);
    TempDir dir;
    const fs::path target = dir.File("pack.bin");
    WebLoaderEX loader;
    loader.cMMulFlag = 1;
    loader.SetDeviceInfo(50000, 8);
    Owner owner;
    loader.LoadAssets(nginx.Url("/pack.bin"), target.string(), owner.Callback(), 4096, 3, 0, false,
                      1);
    // Starts the plan without waiting for it. Pausing before the HEAD has reached the log would
    // make the counts below depend on timing, hence the wait of up to about ten seconds.
    loader.Step();
    // The first plan's size query is on its way; the server logs it once it has answered.
    for (int i = 0; i < 1000 && CountLines(nginx.AccessLog(), "HEAD ") < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    loader.Pause(true);
    EXPECT_FALSE(loader.isLoading());
    EXPECT_EQ(loader.curStatus(), WebLoadStatus::None);
    loader.Step();  // paused: nothing happens
    EXPECT_EQ(CountLines(nginx.AccessLog(), "HEAD "), 1);
    loader.Pause(false);
    // Resuming goes back to Inited, not to Loading, so the sizes are queried again by a new plan.
    EXPECT_EQ(loader.curStatus(), WebLoadStatus::Inited);
    ASSERT_TRUE(StepUntil(loader, [&] { return owner.completions > 0; }));
    ASSERT_TRUE(owner.success);
    EXPECT_EQ(TempDir::ReadFile(target), content);
    // One HEAD for each plan: the one given up at the pause and the one made after it.
    EXPECT_EQ(CountLines(nginx.AccessLog(), "HEAD "), 2);
}

TEST(WebLoaderEX, ThreadRunEndsWhenTheCompletionClearsTheLoader) {
    NginxServer nginx;
    const std::string content = MakeBytes(300000, 7);
    nginx.WriteFile("pack.bin", content);
    TempDir dir;
    const fs::path target = dir.File("pack.bin");
    WebLoaderEX loader;
    std::atomic<int> completions{0};
    // Like the split-pack owner: Clear() from inside the callback, inside ThreadRun's lock.
    loader.LoadAssets(
        nginx.Url("/pack.bin"), target.string(),
        [&](bool ok) {
            // Clear runs on the loader's own thread while ThreadRun is still on the stack. It must
            // not wait for that run to end, or the join below would never return.
            if (ok) loader.Clear();
            ++completions;
        },
        4096, 30, 1, false, 1);
    std::thread runner([&] { loader.ThreadRun(); });
    runner.join();
    EXPECT_EQ(completions.load(), 1);
    EXPECT_EQ(TempDir::ReadFile(target), content);
    // Clear has emptied the path, so it took effect although it was called from inside the
    // callback.
    EXPECT_TRUE(loader.GetSavePath().empty());
}

}  // namespace

namespace {

// The merge's copy: in the kernel between regular files, through the buffer where the kernel
// refuses (a pipe as source), in chunks of at most the asked size, ending with 0.
TEST(WebLoaderEXCopyRange, CopiesChunksInTheKernelOrThroughTheBuffer) {
    TempDir dir;
    // Not a multiple of the chunk size: a file gives 1048576, 1048576 and 902855 bytes, then 0.
    const std::string bytes = MakeBytes(3 * 1000 * 1000 + 7, 5);
    dir.Write("part", bytes);
    for (bool pipeSource : {false, true}) {
        SCOPED_TRACE(pipeSource ? "pipe" : "file");
        int from = -1;
        int fds[2] = {-1, -1};
        std::thread feeder;
        if (pipeSource) {
            ASSERT_EQ(::pipe(fds), 0);
            from = fds[0];
            // A pipe holds far less than these 3 MB, so writing has to run beside the reading or
            // it would block. The feeder closes the write end when it is done; without that the
            // reader would wait for more data and never get the final 0.
            feeder = std::thread([&] {
                for (std::size_t at = 0; at < bytes.size();) {
                    // A write may take only part of the data, so the position moves by what was
                    // really written.
                    ssize_t n = ::write(fds[1], bytes.data() + at, bytes.size() - at);
                    if (n <= 0) break;
                    at += static_cast<std::size_t>(n);
                }
                ::close(fds[1]);
            });
        } else {
            from = ::open(dir.File("part").c_str(), O_RDONLY);
        }
        // Both rounds use the same name; truncating keeps the file round's bytes out of the pipe
        // round's result.
        const int to = ::open(dir.File("merged").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(from, 0);
        ASSERT_GE(to, 0);
        std::vector<char> buffer(64 * 1024);
        std::int64_t total = 0;
        for (;;) {
            const std::int64_t got = WebLoaderEX::CopyRange(from, to, kMiB, buffer);
            ASSERT_LE(got, kMiB);
            if (got == 0) break;
            total += got;
            // Tested after adding, so the shorter last chunk is exempt. A pipe is exempt
            // altogether, since a read returns whatever is there at that moment.
            if (!pipeSource && total < static_cast<std::int64_t>(bytes.size())) {
                EXPECT_EQ(got, kMiB);  // a whole chunk while the source lasts
            }
        }
        if (feeder.joinable()) feeder.join();
        ::close(from);
        ::close(to);
        EXPECT_EQ(total, static_cast<std::int64_t>(bytes.size()));
        // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary data.
        EXPECT_TRUE(dir.Read("merged") == bytes);
    }
}

}  // namespace
