#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

#include "core/ServiceLogSink.h"

namespace Core {

// The shell's background work: one shared worker that runs queued jobs one after another, and
// dedicated threads for work that loops on its own (heartbeats, download loops).
//
// Jobs are job objects: two jobs are equal when they are the same object, so a caller that
// wants a job queued at most once keeps one job object and hands it in again.
//
// Stopping is cooperative. Remove() and Clear() ask the thread to stop and then wait for it to
// end (join), so once they return no stopped job or pass is still running and the same work
// may be started again safely. A thread sees the request at its waits: a dedicated body loops
// on `while (Threader::SleepFor(...))`, and a long job may poll IsStopRequested() to end early.
// When Remove() or Clear() is called from the very thread being stopped it cannot wait for
// itself; that thread gets the request and is let go. Jobs of the shared worker (of any
// generation) also never run at the same time as each other, so a let-go worker's job cannot
// overlap a job of the worker that replaces it.
//
// Threads started here never keep the process alive: the state is never destroyed, and the
// process may exit while they run.
//
// Background code must not touch engine objects or Lua; results go back through event queues
// or fields the main thread polls.
class Threader {
public:
    using Job = std::shared_ptr<const std::function<void()>>;

    // A dedicated background thread started by RunFunc(job, true).
    class Thread {
    public:
        // True until the thread's body has returned.
        bool IsAlive() const { return _alive->load(); }
        std::thread::id Id() const { return _id; }

    private:
        friend class Threader;
        std::shared_ptr<std::atomic<bool>> _alive = std::make_shared<std::atomic<bool>>(true);
        std::jthread _thread;
        std::thread::id _id;
    };

    // Milliseconds the worker sleeps after a batch, and when it finds no job. Both are upper
    // bounds: a new job or a stop request wakes the worker at once.
    static constexpr int theadSleepFunc = 10;
    static constexpr int theadSleepStep = 200;

    static Job MakeJob(std::function<void()> function);

    // Starts the shared worker on first use and queues the job, unless the same job object is
    // already in the list (waiting, or in the batch that is running). A null job is ignored.
    static void RunFunc(const Job& job);
    // With aloneThread, starts a dedicated thread running job, keeps it in the thread list and
    // returns it; otherwise RunFunc(job) and returns null.
    static std::shared_ptr<Thread> RunFunc(const Job& job, bool aloneThread);

    // If the thread is in the list: takes it out, stops it and waits for it to end.
    static void Remove(const std::shared_ptr<Thread>& thread);
    // Drops every queued job, stops the shared worker and every dedicated thread (last to
    // first), waits for them to end and forgets them. The next RunFunc starts a fresh worker.
    static void Clear();

    // On a thread started here: true once it was asked to stop. Elsewhere: false.
    static bool IsStopRequested();
    // Sleeps up to `duration`, waking early when this thread is asked to stop. Returns false
    // when it was asked to stop, true otherwise.
    static bool SleepFor(std::chrono::milliseconds duration);

    // Dedicated threads in the list, and whether a shared worker exists (diagnostics, tests).
    static std::size_t ThreadCount();
    static bool HasWorker();

    // "Threader:Remove()" and "Threader:Clear()" are written as warnings, a failed job's text
    // as an error.
    static ServiceLogSink& Log();
};

}  // namespace Core
