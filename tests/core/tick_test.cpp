#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Tick.h"
#include "core/TickManager.h"

namespace {

using Tovi::Utils::Tick;
using Tovi::Utils::TickManager;

// A tick that writes its name into a shared call log and may run an action while called.
class RecordingTick : public Tick {
public:
    RecordingTick(std::string name, std::vector<std::string>& calls)
        : _name(std::move(name)), _calls(calls) {}
    void Update(float /*delta*/) override {
        _calls.push_back(_name);
        if (action) action();
    }
    std::function<void()> action;

private:
    std::string _name;
    std::vector<std::string>& _calls;
};

class TickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Ticks of earlier tests are destroyed; one pass sweeps their emptied slots. What stays
        // belongs to the application's singletons (a game connection's event pump lives as long
        // as the application): counts are taken above it.
        TickManager::GetIns().Update(0.0f);
        base = TickManager::GetIns().Count();
    }
    std::size_t Registered() const { return TickManager::GetIns().Count() - base; }
    std::vector<std::string> calls;
    std::size_t base = 0;
};

TEST_F(TickTest, PassRunsFromLastToFirst) {
    RecordingTick a("a", calls), b("b", calls), c("c", calls);
    TickManager::GetIns().Update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(TickTest, InvalidTicksAreRemovedAndPausedOnesSkipped) {
    RecordingTick a("a", calls), b("b", calls), c("c", calls), d("d", calls);
    TickManager::GetIns().UnRegister(&b);
    c.isPause = true;
    d.isPause = true;
    d.isValid = false;  // paused and invalid: still removed
    TickManager::GetIns().Update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    EXPECT_EQ(Registered(), 2u);
    EXPECT_EQ(TickManager::GetIns().CountOf(&c), 1u);

    c.isPause = false;
    calls.clear();
    TickManager::GetIns().Update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "a"}));
}

TEST_F(TickTest, NullTicksAreIgnored) {
    TickManager::GetIns().Register(nullptr);
    TickManager::GetIns().UnRegister(nullptr);
    EXPECT_EQ(Registered(), 0u);
}

TEST_F(TickTest, RegisteringAgainCallsTwicePerPass) {
    RecordingTick a("a", calls);
    a.Register();
    TickManager::GetIns().Update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a"}));
}

TEST_F(TickTest, TickCreatedDuringPassIsFirstCalledOnNextPass) {
    RecordingTick maker("maker", calls);
    std::unique_ptr<RecordingTick> made;
    maker.action = [&] {
        if (!made) made = std::make_unique<RecordingTick>("made", calls);
    };
    TickManager::GetIns().Update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"maker"}));
    calls.clear();
    TickManager::GetIns().Update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"made", "maker"}));
}

TEST_F(TickTest, TickInvalidatedDuringPassIsRemovedWhenReachedOrOnNextPass) {
    RecordingTick a("a", calls), b("b", calls), c("c", calls);
    // c runs first: it invalidates a (not reached yet) and, when b runs, b invalidates c
    // (already passed).
    c.action = [&] { a.isValid = false; };
    b.action = [&] { c.isValid = false; };
    TickManager::GetIns().Update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(TickManager::GetIns().CountOf(&a), 0u);
    EXPECT_EQ(TickManager::GetIns().CountOf(&c), 1u);
    TickManager::GetIns().Update(0.1f);
    EXPECT_EQ(Registered(), 1u);
}

TEST_F(TickTest, DestroyedTickIsNeverCalledAgainEvenDuringPass) {
    RecordingTick a("a", calls);
    auto doomed = std::make_unique<RecordingTick>("doomed", calls);
    RecordingTick killer("killer", calls);
    killer.action = [&] { doomed.reset(); };  // doomed sits behind killer in the walk
    TickManager::GetIns().Update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"killer", "a"}));
    EXPECT_EQ(Registered(), 2u);
}

}  // namespace
