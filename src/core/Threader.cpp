#include "core/Threader.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

namespace Core {

namespace {

// The stop token of the thread this code runs on; empty on threads not started here.
thread_local std::stop_token t_stopToken;

struct WorkerState {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::vector<Threader::Job> funcs;
};

struct Worker {
    std::shared_ptr<WorkerState> state = std::make_shared<WorkerState>();
    std::jthread thread;
};

struct Statics {
    // Guards worker and threads; also serialises making the worker and forgetting it.
    std::mutex mutex;
    std::unique_ptr<Worker> worker;
    std::vector<std::shared_ptr<Threader::Thread>> threads;
    // Held while a job of the shared worker runs, so jobs of a stopped worker and of its
    // successor never overlap.
    std::mutex runMutex;
    ServiceLogSink log;
};

Statics& S() {
    // Never destroyed: threads still running at exit may reach it.
    static Statics* statics = new Statics();
    return *statics;
}

void RunGuarded(const Threader::Job& job) {
    try {
        (*job)();
    } catch (const std::exception& e) {
        S().log.Write(ServiceLogSink::kError, e.what());
    } catch (...) {
        S().log.Write(ServiceLogSink::kError, "unknown failure in a background job");
    }
}

void WorkerLoop(std::stop_token stop, std::shared_ptr<WorkerState> state) {
    t_stopToken = stop;
    const auto hasJobs = [&state] { return !state->funcs.empty(); };
    while (!stop.stop_requested()) {
        std::size_t batch = 0;
        {
            std::unique_lock lock(state->mutex);
            batch = state->funcs.size();
            if (batch == 0) {
                state->wake.wait_for(lock, stop,
                                     std::chrono::milliseconds(Threader::theadSleepStep), hasJobs);
                continue;
            }
        }
        for (std::size_t i = 0; i < batch; ++i) {
            Threader::Job job;
            {
                std::lock_guard lock(state->mutex);
                // Clear() may have emptied the list meanwhile.
                if (stop.stop_requested() || i >= state->funcs.size()) break;
                job = state->funcs[i];
            }
            std::lock_guard run(S().runMutex);
            if (stop.stop_requested()) break;
            RunGuarded(job);
        }
        std::unique_lock lock(state->mutex);
        const std::size_t done = std::min(batch, state->funcs.size());
        state->funcs.erase(state->funcs.begin(),
                           state->funcs.begin() + static_cast<std::ptrdiff_t>(done));
        state->wake.wait_for(lock, stop, std::chrono::milliseconds(Threader::theadSleepFunc),
                             hasJobs);
    }
}

// Waits for a stopped thread to end, or lets it go when that thread is the caller.
void JoinOrRelease(std::jthread& thread) {
    if (!thread.joinable()) return;
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
    } else {
        thread.join();
    }
}

}  // namespace

Threader::Job Threader::MakeJob(std::function<void()> function) {
    return std::make_shared<const std::function<void()>>(std::move(function));
}

void Threader::RunFunc(const Job& job) {
    if (!job || !*job) return;
    std::shared_ptr<WorkerState> state;
    {
        std::lock_guard lock(S().mutex);
        if (!S().worker) {
            auto worker = std::make_unique<Worker>();
            worker->thread = std::jthread(WorkerLoop, worker->state);
            S().worker = std::move(worker);
        }
        state = S().worker->state;
    }
    {
        std::lock_guard lock(state->mutex);
        if (std::find(state->funcs.begin(), state->funcs.end(), job) != state->funcs.end()) return;
        state->funcs.push_back(job);
    }
    state->wake.notify_all();
}

std::shared_ptr<Threader::Thread> Threader::RunFunc(const Job& job, bool aloneThread) {
    if (!aloneThread) {
        RunFunc(job);
        return nullptr;
    }
    if (!job || !*job) return nullptr;
    auto thread = std::make_shared<Thread>();
    std::lock_guard lock(S().mutex);
    thread->_thread = std::jthread([alive = thread->_alive, job](std::stop_token stop) {
        t_stopToken = stop;
        RunGuarded(job);
        alive->store(false);
    });
    thread->_id = thread->_thread.get_id();
    S().threads.push_back(thread);
    return thread;
}

void Threader::Remove(const std::shared_ptr<Thread>& thread) {
    S().log.Write(ServiceLogSink::kWarning, "Threader:Remove()");
    if (!thread) return;
    {
        std::lock_guard lock(S().mutex);
        auto& threads = S().threads;
        auto found = std::find(threads.rbegin(), threads.rend(), thread);
        if (found == threads.rend()) return;
        threads.erase(std::next(found).base());
    }
    // Only the caller that took the thread out of the list stops and joins it.
    thread->_thread.request_stop();
    JoinOrRelease(thread->_thread);
}

void Threader::Clear() {
    S().log.Write(ServiceLogSink::kWarning, "Threader:Clear()");
    std::unique_ptr<Worker> worker;
    std::vector<std::shared_ptr<Thread>> threads;
    {
        std::lock_guard lock(S().mutex);
        worker = std::move(S().worker);
        threads.swap(S().threads);
    }
    // Ask everything to stop first, then wait; joining happens outside the lock because the
    // threads being stopped may themselves call RunFunc or Remove on their way out.
    if (worker) {
        {
            std::lock_guard lock(worker->state->mutex);
            worker->state->funcs.clear();
        }
        worker->thread.request_stop();
    }
    for (auto it = threads.rbegin(); it != threads.rend(); ++it) (*it)->_thread.request_stop();
    if (worker) JoinOrRelease(worker->thread);
    for (auto it = threads.rbegin(); it != threads.rend(); ++it) JoinOrRelease((*it)->_thread);
}

bool Threader::IsStopRequested() {
    return t_stopToken.stop_requested();
}

bool Threader::SleepFor(std::chrono::milliseconds duration) {
    const std::stop_token stop = t_stopToken;
    if (!stop.stop_possible()) {
        std::this_thread::sleep_for(duration);
        return true;
    }
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, stop, duration, [] { return false; });
    return !stop.stop_requested();
}

std::size_t Threader::ThreadCount() {
    std::lock_guard lock(S().mutex);
    return S().threads.size();
}

bool Threader::HasWorker() {
    std::lock_guard lock(S().mutex);
    return S().worker != nullptr;
}

ServiceLogSink& Threader::Log() {
    return S().log;
}

}  // namespace Core
