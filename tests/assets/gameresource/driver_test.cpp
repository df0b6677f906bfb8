// The resource driver, the frame budget and the request loader, on the driven clock.
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/gameresource/RequestLoader.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "gameresource_fixture.h"
#include "support/LogCatcher.h"

using namespace GameResource;
using gameresourcetest::GameResourceTest;

namespace {

class DriverTest : public GameResourceTest {};

// Callback target that writes its name to a log shared with other targets, so one vector shows the
// order across them. The name is written before the throw, so a failing run still leaves its
// entry.
struct Recorder {
    std::vector<std::string>* log;
    std::string name;
    bool fail = false;
    void Run() {
        log->push_back(name);
        if (fail) throw std::runtime_error("boom in " + name);
    }
};

TEST_F(DriverTest, DriverIsMadeOnceKeptAcrossLoadsAndLoadsTheManifest) {
    ResourceUpdater* driver = ResourceUpdater::Instance();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->GetSceneObject()->GetName(), ResourceUpdater::kObjectName);
    EXPECT_TRUE(driver->GetSceneObject()->IsKeptAcrossLoads());
    EXPECT_TRUE(ResourceMainfest::IsLoaded());
    EXPECT_EQ(ResourceUpdater::Instance(), driver);
}

TEST_F(DriverTest, ADriverAlreadyInTheSceneIsAdopted) {
    // Placed before the test's first Instance() call, which then finds this component and makes no
    // driver of its own.
    auto* placed = kiln::engine::SceneObject::Create("placed")->AddComponent<ResourceUpdater>();
    EXPECT_EQ(ResourceUpdater::Instance(), placed);
}

TEST_F(DriverTest, CallbacksRunInOrderOnceEachAndAFailureIsLoggedNotFatal) {
    std::vector<std::string> log;
    Recorder a{&log, "a", true}, b{&log, "b"};
    ResourceUpdater* driver = ResourceUpdater::Instance();
    driver->RegisterUpdater(UpdaterDelegate::Of<&Recorder::Run>(&a));
    driver->RegisterUpdater(UpdaterDelegate::Of<&Recorder::Run>(&b));
    // Delegates compare by method and target object, so this second one for a counts as already
    // registered.
    driver->RegisterUpdater(UpdaterDelegate::Of<&Recorder::Run>(&a));  // equal: kept once
    EXPECT_EQ(driver->UpdaterCount(), 2u);
    kiln::test::LogCatcher logs;
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(logs.Has("boom in a"));
    // Removal also goes by equality, so the caller need not keep the delegate it registered. The
    // next frame then adds only one more "b".
    driver->UnRegisterUpdater(UpdaterDelegate::Of<&Recorder::Run>(&a));  // built anew
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b"}));
}

// Registers another callback while the driver is walking its list, so the pass has to tolerate the
// list growing under it.
struct Registrar {
    std::vector<std::string>* log;
    Recorder* late;
    void Run() {
        log->push_back("registrar");
        ResourceUpdater::Instance()->RegisterUpdater(UpdaterDelegate::Of<&Recorder::Run>(late));
    }
};

TEST_F(DriverTest, ACallbackRegisteredDuringThePassRunsInThatPass) {
    std::vector<std::string> log;
    Recorder late{&log, "late"};
    Registrar r{&log, &late};
    ResourceUpdater::Instance()->RegisterUpdater(UpdaterDelegate::Of<&Registrar::Run>(&r));
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"registrar", "late"}));
}

TEST_F(DriverTest, BudgetFollowsThePriorityAndIsStrict) {
    ResourceTimeControl::SetBackLoadingPriority(BackLoadingPriority::High);
    EXPECT_EQ(ResourceTimeControl::Budget(), 100);
    // Setting the same priority again must leave the budget at 100 and not raise it a second time.
    ResourceTimeControl::SetBackLoadingPriority(BackLoadingPriority::High);
    EXPECT_EQ(ResourceTimeControl::Budget(), 100);
    ResourceTimeControl::SetBackLoadingPriority(BackLoadingPriority::Normal);
    // Starts the measurement at the current tick. With the Normal budget of 10 ms, 10 ms elapsed
    // is still in time and 11 ms is not.
    ResourceTimeControl::Reset();
    clock.AdvanceMs(10);
    EXPECT_FALSE(ResourceTimeControl::TimeOut());  // exactly the budget
    clock.AdvanceMs(1);
    EXPECT_TRUE(ResourceTimeControl::TimeOut());
    ResourceTimeControl::Reset();
    EXPECT_EQ(ResourceTimeControl::ElapsedMilliseconds(), 0);
}

// A request whose steps take driven time and record what happened.
struct Product {};
struct Mark {
    std::uint64_t id;
    std::string what;
    bool operator==(const Mark&) const = default;
};
// Keeps references to the clock and the log, so both must outlive the request. Tests steer it
// through the public fields and read the order of starts and completions from the log.
class TimedRequest : public RequestBase<Product> {
public:
    TimedRequest(std::uint64_t id, gameresourcetest::DrivenClock& clock, std::vector<Mark>& log)
        : RequestBase(id), m_clock(clock), m_log(log) {}
    // The result TryLoad reports; false plays a start that failed.
    bool starts = true;
    int pollsUntilDone = 0;
    std::int64_t doneCostMs = 0;
    bool TryLoad() override {
        m_log.push_back({m_id, "start"});
        // The base step still runs, but its result is dropped in favour of `starts`.
        RequestBase::TryLoad();
        return starts;
    }
    // Tests the value before lowering it: with 2 the polls answer false, false, true. Once it has
    // reached zero, later polls stay true.
    bool IsDone() override { return pollsUntilDone-- <= 0; }
    bool LoadDone() override {
        m_log.push_back({m_id, "done"});
        // Time passes inside the completion, so the loader sees it when it next checks the budget.
        m_clock.AdvanceMs(doneCostMs);
        return RequestBase::LoadDone();
    }

private:
    gameresourcetest::DrivenClock& m_clock;
    std::vector<Mark>& m_log;
};

// Steps a loader directly, without the driver or engine frames, so each test decides when a budget
// begins.
class LoaderTest : public GameResourceTest {
protected:
    // Returns the shared request so a test can still change its fields; nothing is started or
    // polled until the loader updates.
    std::shared_ptr<TimedRequest> Push(std::uint64_t id) {
        auto r = std::make_shared<TimedRequest>(id, clock, log);
        EXPECT_TRUE(loader.PushRequst(r));
        return r;
    }
    void Step() {
        ResourceTimeControl::Reset();
        loader.Update();
    }
    RequestLoader<TimedRequest, Product> loader;
    std::vector<Mark> log;
};

TEST_F(LoaderTest, OneRequestStartsPerStep) {
    Push(1);
    Push(2);
    Push(3);
    // A second request with id 2 is refused while the first is pending.
    EXPECT_FALSE(loader.PushRequst(std::make_shared<TimedRequest>(2, clock, log)));
    EXPECT_EQ(loader.TryGetRequest(2)->Id(), 2u);
    Step();
    EXPECT_EQ(log, (std::vector<Mark>{{1, "start"}, {1, "done"}}));
    Step();
    Step();
    EXPECT_EQ(log.size(), 6u);
    // Each request leaves a start and a done, so index 4 is the start of the third, reached only
    // in the third step.
    EXPECT_EQ(log[4], (Mark{3, "start"}));
    EXPECT_EQ(loader.RequestCount(), 0u);
    EXPECT_EQ(loader.TryGetRequest(2), nullptr);
}

TEST_F(LoaderTest, ASpentBudgetStillStartsOneButPollsAndCompletesNothing) {
    // A failed start goes straight to the loaded list without polling, and waits there for its
    // completion.
    Push(1)->starts = false;
    ResourceTimeControl::Reset();
    clock.AdvanceMs(11);  // an earlier callback spent the frame
    loader.Update();
    EXPECT_EQ(log, (std::vector<Mark>{{1, "start"}}));
    EXPECT_EQ(loader.LoadedCount(), 1u);
    Step();  // time left: the failed start completes
    EXPECT_EQ(log.back(), (Mark{1, "done"}));
    EXPECT_EQ(loader.RequestCount(), 0u);
}

TEST_F(LoaderTest, CompletionStopsWhenTheBudgetRunsOutAndResumesNextFrame) {
    // Four requests start over four steps while they are not done; each completion costs 6 ms.
    for (std::uint64_t id = 1; id <= 4; ++id) {
        auto r = Push(id);
        // Ten polls outlast the four steps, so all four requests are still loading when the loop
        // ends.
        r->pollsUntilDone = 10;
        r->doneCostMs = 6;
    }
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_EQ(loader.LoadingCount(), 4u);
    for (auto id : {1, 2, 3, 4}) loader.TryGetRequest(id)->pollsUntilDone = 0;
    log.clear();
    // All four polls succeed before any completion. The budget is checked between completions: 6
    // ms is within 10, 12 ms is not, so 3 and 4 stay loaded for the next step.
    Step();  // 6 ms: still in budget; 12 ms: stops after the second
    EXPECT_EQ(log, (std::vector<Mark>{{1, "done"}, {2, "done"}}));
    EXPECT_EQ(loader.LoadedCount(), 2u);
    Step();
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(log[3], (Mark{4, "done"}));
    EXPECT_EQ(loader.RequestCount(), 0u);
}

}  // namespace
