#pragma once

#include <cassert>

namespace kiln::engine {

/// Which thread is the main thread. Engine objects, the frame loop, log-hook delivery and
/// dispatched functions run on it. The thread that constructs the `Player` becomes it; before
/// that every thread counts as the main thread.
class MainThread {
public:
    static bool IsMainThread();
    /// Makes the calling thread the main thread.
    static void SetCurrentAsMain();
};

}  // namespace kiln::engine

/// Asserts (in debug builds) that the caller runs on the main thread.
#define KILN_ASSERT_MAIN_THREAD() \
    assert(::kiln::engine::MainThread::IsMainThread() && "engine object used off the main thread")
