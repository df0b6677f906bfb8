/*
 * Records one thread id and publishes it through an acquire/release flag, so a thread that sees
 * the flag set also sees the id.
 */
#include "engine/MainThread.h"

#include <atomic>
#include <thread>

namespace kiln::engine {

namespace {
std::atomic<bool> g_set{false};
std::thread::id g_mainId;
}  // namespace

bool MainThread::IsMainThread() {
    return !g_set.load(std::memory_order_acquire) || std::this_thread::get_id() == g_mainId;
}

void MainThread::SetCurrentAsMain() {
    g_mainId = std::this_thread::get_id();
    g_set.store(true, std::memory_order_release);
}

}  // namespace kiln::engine
