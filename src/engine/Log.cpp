/*
 * Sends each log line to the console at once and to the registered hooks on the main thread. Write
 * is the common entry: it prints and queues under one lock, then delivers the queue if it runs on
 * the main thread. Lines from other threads wait until a later main-thread Write or Flush drains
 * them. Hooks run outside the lock, so they may log or change the hook list themselves.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "engine/MainThread.h"

namespace kiln::engine {

namespace {

struct Line {
    std::string message;
    std::string stackTrace;
    LogType type;
};

std::atomic<bool> g_enabled{true};
std::atomic<bool> g_console{true};

std::mutex g_queueMutex;  // guards g_queue; also orders console output
std::deque<Line> g_queue;

// Hooks are touched on the main thread only.
std::map<int, Log::Hook> g_hooks;
int g_nextHookId = 1;
bool g_delivering = false;

void PrintToConsole(const Line& line) {
    // Plain lines are printed without their stack trace, even if they have one; the hooks still
    // receive it.
    if (line.type == LogType::Log) {
        std::fprintf(stdout, "%s\n", line.message.c_str());
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "%s: %s\n", Log::TypeName(line.type), line.message.c_str());
        // The stack trace (a script error's traceback, the callback that threw) follows on
        // its own lines, so that the console tells where the error came from.
        std::string_view trace = line.stackTrace;
        // Trailing line breaks are cut because the format adds its own.
        while (!trace.empty() && (trace.back() == '\n' || trace.back() == '\r'))
            trace.remove_suffix(1);
        if (!trace.empty())
            std::fprintf(stderr, "%.*s\n", static_cast<int>(trace.size()), trace.data());
        std::fflush(stderr);
    }
}

// Main thread: hands every queued line to the hooks, in order.
void DeliverQueued() {
    // Without this check, a hook that logs would start a second loop inside the first and could
    // recurse without end.
    if (g_delivering) return;  // a hook that logs: its line is delivered by the running loop
    g_delivering = true;
    for (;;) {
        Line line;
        {
            // Held only while one line is taken out. Hooks may call Write, which locks the same
            // mutex.
            std::lock_guard lock(g_queueMutex);
            if (g_queue.empty()) break;
            line = std::move(g_queue.front());
            g_queue.pop_front();
        }
        // Works on a copy, so a hook may add or remove hooks while it runs. One removed during a
        // line still gets that line, and one added starts with the next.
        std::vector<Log::Hook> hooks;
        for (auto& [id, hook] : g_hooks) hooks.push_back(hook);
        for (auto& hook : hooks) {
            try {
                hook(line.message, line.stackTrace, line.type);
            } catch (...) {
                // Goes straight to stderr: logging it would queue another line for the same
                // failing hook. The remaining hooks still get the line.
                std::fprintf(stderr, "Log: a log hook threw while handling: %s\n",
                             line.message.c_str());
            }
        }
    }
    g_delivering = false;
}

}  // namespace

const char* Log::TypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    // Reached only by a value outside the enumeration, such as a number cast to LogType.
    return "Log";
}

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    if (!g_enabled.load()) return;
    Line line{std::string(message), std::string(stackTrace), type};
    {
        // Printing and queueing share the lock, so the console and the hooks see lines from
        // several threads in the same order. Printing comes first because the line is moved into
        // the queue.
        std::lock_guard lock(g_queueMutex);
        if (g_console.load()) PrintToConsole(line);
        g_queue.push_back(std::move(line));
    }
    if (MainThread::IsMainThread()) DeliverQueued();
}

void Log::Info(std::string_view message) {
    Write(LogType::Log, message);
}
void Log::Warning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogType::Error, message);
}
void Log::Exception(std::string_view message, std::string_view where) {
    Write(LogType::Exception, message, where);
}
void Log::Assert(std::string_view message) {
    Write(LogType::Assert, message);
}

int Log::AddHook(Hook hook) {
    KILN_ASSERT_MAIN_THREAD();
    // Ids rise and are not reused, and the map is sorted by id, so hooks run in the order they
    // were added.
    int id = g_nextHookId++;
    g_hooks.emplace(id, std::move(hook));
    return id;
}

void Log::RemoveHook(int id) {
    KILN_ASSERT_MAIN_THREAD();
    g_hooks.erase(id);
}

void Log::RemoveAllHooks() {
    KILN_ASSERT_MAIN_THREAD();
    g_hooks.clear();
}

// Checked when a line is written; lines already queued are still delivered after the log is turned
// off.
void Log::SetEnabled(bool enabled) {
    g_enabled.store(enabled);
}
bool Log::IsEnabled() {
    return g_enabled.load();
}
void Log::SetConsoleSink(bool enabled) {
    g_console.store(enabled);
}
bool Log::IsConsoleSinkEnabled() {
    return g_console.load();
}

void Log::Flush() {
    KILN_ASSERT_MAIN_THREAD();
    DeliverQueued();
}

}  // namespace kiln::engine
