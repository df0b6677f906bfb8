/*
 * Moves simulated time by hand while real threads sleep on it, coordinated through a count of
 * running threads and a set of deadlines under one mutex. Advance() moves the time only when no
 * announced thread is running and no deadline is due, which SettledLocked() tests.
 */
#include "support/ManualNetClock.h"

namespace kiln::test {

int64_t ManualNetClock::NowMs() {
    std::lock_guard lock(m_mutex);
    return m_now;
}

bool ManualNetClock::SleepUntil(int64_t deadlineMs, const StopTest& stop) {
    const bool counted = InThreadScope();
    std::unique_lock lock(m_mutex);
    // The count drops and the deadline goes in under one lock, so Advance() cannot see the thread
    // as idle without its deadline.
    if (counted) --m_running;
    auto entry = m_sleepers.insert(deadlineMs);
    m_changed.notify_all();
    bool reached = false;
    for (;;) {
        // stop runs with m_mutex held, so it must not call back into this clock.
        if (stop && stop()) break;
        if (m_now >= deadlineMs) {
            reached = true;
            break;
        }
        // Stop requests that come without an Interrupt are seen within a few milliseconds.
        m_changed.wait_for(lock, std::chrono::milliseconds(5));
    }
    m_sleepers.erase(entry);
    if (counted) ++m_running;
    m_changed.notify_all();
    return reached;
}

// Taking the mutex first waits out a sleeper between its stop test and its wait, which would
// otherwise miss the notify.
void ManualNetClock::Interrupt() {
    { std::lock_guard lock(m_mutex); }
    m_changed.notify_all();
}

void ManualNetClock::EnterThread() {
    std::lock_guard lock(m_mutex);
    ++m_running;
}

void ManualNetClock::LeaveThread() {
    std::lock_guard lock(m_mutex);
    --m_running;
    m_changed.notify_all();
}

bool ManualNetClock::SettledLocked() const {
    return m_running <= 0 && (m_sleepers.empty() || *m_sleepers.begin() > m_now);
}

bool ManualNetClock::Settle(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [this] { return SettledLocked(); });
}

bool ManualNetClock::Advance(int64_t ms, std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    const int64_t target = m_now + ms;
    for (;;) {
        if (!m_changed.wait_for(lock, limit, [this] { return SettledLocked(); })) return false;
        // From 1000 with a deadline at 1200, Advance(500) stops at 1200, lets that sleeper run,
        // then goes on to 1500.
        if (m_sleepers.empty() || *m_sleepers.begin() > target) {
            m_now = target;
            m_changed.notify_all();
            return m_changed.wait_for(lock, limit, [this] { return SettledLocked(); });
        }
        m_now = std::max(m_now, *m_sleepers.begin());
        m_changed.notify_all();
    }
}

int ManualNetClock::Running() {
    std::lock_guard lock(m_mutex);
    return m_running;
}

std::size_t ManualNetClock::Sleepers() {
    std::lock_guard lock(m_mutex);
    return m_sleepers.size();
}

}  // namespace kiln::test
