#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "net/NetClock.h"

namespace kiln::test {

// A network clock that moves only when the test moves it. Advance() walks from one sleeper's
// deadline to the next, and at each step waits until every thread the connections announced
// has gone back to sleep (or ended), so that what happens at each moment happens in the order
// the deadlines give, however the threads are scheduled.
class ManualNetClock : public Tovi::Net::NetClock {
public:
    explicit ManualNetClock(int64_t startMs = 1'000'000) : m_now(startMs) {}

    int64_t NowMs() override;
    bool SleepUntil(int64_t deadlineMs, const StopTest& stop) override;
    void Interrupt() override;
    void EnterThread() override;
    void LeaveThread() override;

    // Moves the time on by `ms`, step by step; false if the threads did not settle within
    // `limit` of real time at some step.
    bool Advance(int64_t ms, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Waits until every announced thread sleeps or has ended.
    bool Settle(std::chrono::milliseconds limit = std::chrono::seconds(10));
    int Running();
    std::size_t Sleepers();

    // Installs a fresh clock for the life of the scope and puts the steady clock back after.
    class Scope {
    public:
        Scope() : clock(std::make_shared<ManualNetClock>()) { Tovi::Net::NetClock::Install(clock); }
        ~Scope() { Tovi::Net::NetClock::InstallSteady(); }
        std::shared_ptr<ManualNetClock> clock;
    };

private:
    bool SettledLocked() const;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int64_t m_now;
    int m_running = 0;
    std::multiset<int64_t> m_sleepers;
};

}  // namespace kiln::test
