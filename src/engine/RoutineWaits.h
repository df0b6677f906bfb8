#pragma once

// The waits a routine can `co_await`. Each resumes the routine in a later frame:
//   co_await NextFrame();                 // the next frame, after its Update
//   co_await WaitForSeconds(1.5f);        // 1.5 s of scaled time (frozen at time scale 0)
//   co_await WaitForSecondsRealtime(1);   // 1 s of real time, whatever the time scale
//   co_await WaitForEndOfFrame();         // the end of this frame (or the next, when already
//   there) co_await WaitUntil([&] { ... });      // the first frame in which the predicate is true
//   co_await WaitFor(operation);          // the first frame in which operation.IsDone()
// A wait never resumes in the frame it began in, except the end-of-frame wait begun before the
// end of the frame.

#include <coroutine>
#include <functional>
#include <memory>

#include "engine/AsyncOperation.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace kiln::engine {

/// The awaitable behind every wait.
struct RoutineAwaiter {
    explicit RoutineAwaiter(RoutineWait::Kind kind) { wait.kind = kind; }
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

inline RoutineAwaiter NextFrame() {
    return RoutineAwaiter(RoutineWait::Kind::NextFrame);
}
inline RoutineAwaiter WaitForSeconds(double seconds) {
    RoutineAwaiter a(RoutineWait::Kind::ScaledTime);
    a.wait.until = Time::TimeSinceStart() + seconds;
    return a;
}
inline RoutineAwaiter WaitForSecondsRealtime(double seconds) {
    RoutineAwaiter a(RoutineWait::Kind::RealTime);
    a.wait.until = Time::RealtimeSinceStartup() + seconds;
    return a;
}
inline RoutineAwaiter WaitForEndOfFrame() {
    return RoutineAwaiter(RoutineWait::Kind::EndOfFrame);
}
inline RoutineAwaiter WaitUntil(std::function<bool()> predicate) {
    RoutineAwaiter a(RoutineWait::Kind::Until);
    a.wait.ready = std::move(predicate);
    return a;
}
/// Waits for an operation that the caller keeps alive until the wait ends.
template <AsyncOperationLike T>
RoutineAwaiter WaitFor(const T& operation) {
    return WaitUntil([&operation] { return static_cast<bool>(operation.IsDone()); });
}
/// Waits for a shared operation; the wait keeps it alive.
template <AsyncOperationLike T>
RoutineAwaiter WaitFor(std::shared_ptr<T> operation) {
    return WaitUntil([op = std::move(operation)] { return !op || op->IsDone(); });
}
/// Waits for another routine to finish or stop.
inline RoutineAwaiter WaitFor(RoutineHandle routine) {
    return WaitUntil([r = std::move(routine)] { return r.IsDone(); });
}

}  // namespace kiln::engine
