/*
 * Moves functions from any thread to the main thread through one mutex-guarded queue; RunPending
 * takes the whole queue at once and runs it in order.
 */
#include "engine/MainThreadDispatcher.h"

#include <deque>
#include <exception>
#include <mutex>

#include "engine/Log.h"
#include "engine/MainThread.h"

namespace kiln::engine {

namespace {
std::mutex g_mutex;
std::deque<std::function<void()>> g_queue;
}  // namespace

void MainThreadDispatcher::Post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(fn));
}

void MainThreadDispatcher::RunPending() {
    KILN_ASSERT_MAIN_THREAD();
    // Swapping the queue out leaves the mutex free while the functions run, so one of them may
    // call Post without deadlocking. What it posts waits for the next RunPending.
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(g_mutex);
        batch.swap(g_queue);
    }
    for (auto& fn : batch) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Exception(e.what(), "MainThreadDispatcher.RunPending");
        } catch (...) {
            Log::Exception("unknown exception", "MainThreadDispatcher.RunPending");
        }
    }
}

void MainThreadDispatcher::Clear() {
    std::lock_guard lock(g_mutex);
    g_queue.clear();
}

size_t MainThreadDispatcher::PendingCount() {
    std::lock_guard lock(g_mutex);
    return g_queue.size();
}

}  // namespace kiln::engine
