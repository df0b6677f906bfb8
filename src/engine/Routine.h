#pragma once

#include <coroutine>
#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace kiln::engine {

/// What a suspended routine waits for (see the awaitables in "engine/RoutineWaits.h").
struct RoutineWait {
    enum class Kind { NextFrame, ScaledTime, RealTime, EndOfFrame, Until };
    Kind kind = Kind::NextFrame;
    double until = 0.0;           // ScaledTime / RealTime: resume when the clock reaches this
    std::function<bool()> ready;  // Until: resume when this says true
    int frame = 0;                // frame count when the wait began
    bool beganInEndOfFrame = false;
};

/// The engine's record of one started routine.
struct RoutineState {
    std::coroutine_handle<> handle;
    Handle<Component> host;
    RoutineWait wait;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

/// A routine: a C++20 coroutine that a component hosts and the frame driver resumes.
///
/// Write one as a function returning `Routine` that uses `co_await` on the waits of
/// "engine/RoutineWaits.h" (`NextFrame()`, `WaitForSeconds(s)`, `WaitForSecondsRealtime(s)`,
/// `WaitForEndOfFrame()`, `WaitUntil(pred)`, `WaitFor(operation)`). Calling the function only
/// builds the routine; nothing runs until `Component::StartRoutine`. A routine that is never
/// started is released with its `Routine` object. Parameters are copied into the routine; take
/// care with references and lambda captures, which must outlive the routine.
/// An exception escaping the body is logged as an exception and ends the routine.
class Routine {
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    /// True while this holds a built, not yet started routine.
    bool IsValid() const { return static_cast<bool>(m_handle); }

private:
    friend class Component;
    explicit Routine(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    std::coroutine_handle<promise_type> Release() {
        auto h = m_handle;
        m_handle = {};
        return h;
    }
    std::coroutine_handle<promise_type> m_handle;
};

/// A started routine. Can be waited on by another routine (`WaitFor(handle)`): it satisfies
/// `AsyncOperationLike`. An empty handle counts as done.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : m_state(std::move(state)) {}

    /// Finished, stopped, or never started.
    bool IsDone() const { return !m_state || m_state->finished; }
    bool IsRunning() const { return !IsDone(); }
    float GetProgress() const { return IsDone() ? 1.0f : 0.0f; }
    explicit operator bool() const { return static_cast<bool>(m_state); }
    bool operator==(const RoutineHandle& o) const { return m_state == o.m_state; }

    const std::shared_ptr<RoutineState>& State() const { return m_state; }

private:
    std::shared_ptr<RoutineState> m_state;
};

}  // namespace kiln::engine
