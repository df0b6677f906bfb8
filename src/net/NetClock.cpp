/*
 * Holds the process-wide clock and implements the steady one, whose sleeps can be cut short.
 * Current and Install exchange the shared clock under one mutex, and a caller keeps the clock it
 * got even after another is installed. Sleepers and Interrupt meet through the mutex, counter and
 * condition variable in State.
 */
#include "net/NetClock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Tovi::Net {

namespace {

thread_local bool t_inScope = false;

// Longest real wait between two looks at a sleeper's stop test (it also covers stop requests
// that come without an Interrupt, such as the background worker's).
constexpr int64_t kSliceMs = 20;

// Allocated once and not destroyed, so a thread still running during static destruction can use
// it.
std::mutex& ClockMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}
std::shared_ptr<NetClock>& Slot() {
    static auto* slot = new std::shared_ptr<NetClock>(std::make_shared<SteadyNetClock>());
    return *slot;
}

}  // namespace

std::shared_ptr<NetClock> NetClock::Current() {
    std::lock_guard lock(ClockMutex());
    return Slot();
}

void NetClock::Install(std::shared_ptr<NetClock> clock) {
    if (!clock) clock = std::make_shared<SteadyNetClock>();
    std::lock_guard lock(ClockMutex());
    Slot() = std::move(clock);
}

void NetClock::InstallSteady() {
    Install(nullptr);
}

NetClock::ThreadScope::ThreadScope(std::shared_ptr<NetClock> clock) : _clock(std::move(clock)) {
    t_inScope = true;
}

NetClock::ThreadScope::~ThreadScope() {
    t_inScope = false;
    if (_clock) _clock->LeaveThread();
}

bool NetClock::InThreadScope() {
    return t_inScope;
}

struct SteadyNetClock::State {
    std::mutex mutex;
    std::condition_variable wake;
    uint64_t interrupts = 0;
};

std::shared_ptr<SteadyNetClock::State> SteadyNetClock::MakeState() {
    return std::make_shared<State>();
}

int64_t SteadyNetClock::NowMs() {
    using namespace std::chrono;
    // Offset by one second so that no reading is ever 0 ("no time yet").
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + 1000;
}

// The stop test comes before the deadline test, so a stop wins even when the time is up. It runs
// with the state mutex held and must not call Interrupt on this clock, which would deadlock.
bool SteadyNetClock::SleepUntil(int64_t deadlineMs, const StopTest& stop) {
    std::unique_lock lock(_state->mutex);
    for (;;) {
        if (stop && stop()) return false;
        const int64_t left = deadlineMs - NowMs();
        if (left <= 0) return true;
        const uint64_t seen = _state->interrupts;
        // With 50 ms left the waits are 20, 20 and 10 ms. An interrupt ends only the current
        // slice, and the loop then decides whether to go on sleeping.
        _state->wake.wait_for(lock, std::chrono::milliseconds(std::min(left, kSliceMs)),
                              [&] { return _state->interrupts != seen; });
    }
}

void SteadyNetClock::Interrupt() {
    {
        // Counting under the mutex means a sleeper cannot miss the change between reading the
        // counter and starting to wait.
        std::lock_guard lock(_state->mutex);
        ++_state->interrupts;
    }
    _state->wake.notify_all();
}

}  // namespace Tovi::Net
