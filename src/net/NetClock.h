#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace Tovi::Net {

// The monotonic clock of the game connections: heartbeat intervals, the heartbeat time-out,
// the receive loop's pause between passes and the reconnect cool-down all wait on it.
//
// The running shell uses the steady clock (InstallSteady, done by the core services at
// start-up). A clock driven by hand may replace it; it then needs to know which threads sleep on
// it, so the connections announce every thread they start (EnterThread by the starter, a
// ThreadScope in the thread), and every wait is a SleepUntil on this clock.
class NetClock {
public:
    using StopTest = std::function<bool()>;

    virtual ~NetClock() = default;

    // Milliseconds on a monotonic scale (never 0 in practice).
    virtual int64_t NowMs() = 0;
    // Waits until NowMs() >= deadlineMs or `stop` answers true (it is asked again after every
    // Interrupt() and at least every few milliseconds). True when the deadline came, false when
    // stopped.
    virtual bool SleepUntil(int64_t deadlineMs, const StopTest& stop) = 0;
    // Wakes every sleeper so it asks its stop test again.
    virtual void Interrupt() = 0;
    // A thread that will sleep on this clock is about to start (called by its starter), and
    // the thread has ended (called by the thread's ThreadScope).
    virtual void EnterThread() {}
    virtual void LeaveThread() {}

    // The clock in use (the steady one unless another was installed). Threads keep the pointer
    // they took at their start.
    static std::shared_ptr<NetClock> Current();
    static void Install(std::shared_ptr<NetClock> clock);
    // Back to the steady clock.
    static void InstallSteady();

    // Marks the current thread as one its starter announced; ends it on the clock at exit.
    class ThreadScope {
    public:
        explicit ThreadScope(std::shared_ptr<NetClock> clock);
        ~ThreadScope();
        ThreadScope(const ThreadScope&) = delete;
        ThreadScope& operator=(const ThreadScope&) = delete;

    private:
        std::shared_ptr<NetClock> _clock;
    };
    // Whether the current thread runs inside a ThreadScope.
    static bool InThreadScope();
};

// The steady clock: real waits, woken early by Interrupt().
class SteadyNetClock : public NetClock {
public:
    int64_t NowMs() override;
    bool SleepUntil(int64_t deadlineMs, const StopTest& stop) override;
    void Interrupt() override;

private:
    struct State;
    std::shared_ptr<State> _state = MakeState();
    static std::shared_ptr<State> MakeState();
};

}  // namespace Tovi::Net
