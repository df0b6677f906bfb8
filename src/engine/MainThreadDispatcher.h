#pragma once

#include <functional>

namespace kiln::engine {

/// Lets any thread hand a function to the main thread. Posted functions run in posting order at
/// the start of the next frame (before any component callback of that frame). An exception
/// escaping a posted function is logged and the remaining functions still run.
class MainThreadDispatcher {
public:
    /// Queues `fn`; safe from any thread.
    static void Post(std::function<void()> fn);
    /// Runs every function queued so far (the frame driver calls this; main thread only).
    static void RunPending();
    /// Drops every queued function (used when a new `Player` starts).
    static void Clear();
    static size_t PendingCount();
};

}  // namespace kiln::engine
