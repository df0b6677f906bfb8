#include "update/UpdateLog.h"

#include <atomic>
#include <iostream>
#include <mutex>
#include <vector>

namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

UpdateLog::Sink& SinkSlot() {
    static UpdateLog::Sink sink;
    return sink;
}

std::function<void()>& CollectSlot() {
    static std::function<void()> hook;
    return hook;
}

std::atomic<std::uint64_t> g_collectCount{0};

const char* LevelName(UpdateLog::Level level) {
    switch (level) {
        case UpdateLog::Level::Warning:
            return "W";
        case UpdateLog::Level::Error:
            return "E";
        default:
            return "I";
    }
}

}  // namespace

void UpdateLog::Write(Level level, const std::string& line) {
    std::lock_guard lock(SinkMutex());
    if (SinkSlot()) {
        SinkSlot()(level, line);
        return;
    }
    std::cerr << '[' << LevelName(level) << "] " << line << '\n';
}

void UpdateLog::SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    SinkSlot() = std::move(sink);
}

void UpdateLog::ForceCollect() {
    g_collectCount.fetch_add(1, std::memory_order_relaxed);
    std::function<void()> hook;
    {
        std::lock_guard lock(SinkMutex());
        hook = CollectSlot();
    }
    if (hook) hook();
}

void UpdateLog::SetCollectHook(std::function<void()> hook) {
    std::lock_guard lock(SinkMutex());
    CollectSlot() = std::move(hook);
}

std::uint64_t UpdateLog::CollectCount() {
    return g_collectCount.load(std::memory_order_relaxed);
}

std::string UpdateLog::Format(const std::string& format, std::initializer_list<std::string> args) {
    std::vector<std::string> values(args);
    std::string out;
    out.reserve(format.size() + 32);
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            std::size_t close = format.find('}', i + 1);
            if (close != std::string::npos && close > i + 1) {
                bool digits = true;
                std::size_t index = 0;
                for (std::size_t k = i + 1; k < close; ++k) {
                    if (format[k] < '0' || format[k] > '9') {
                        digits = false;
                        break;
                    }
                    // Past the argument count the index can only name no argument: stop
                    // growing it, so a long run of digits cannot wrap around to a small one.
                    if (index <= values.size())
                        index = index * 10 + static_cast<std::size_t>(format[k] - '0');
                }
                if (digits && index < values.size()) {
                    out += values[index];
                    i = close;
                    continue;
                }
            }
        }
        out += format[i];
    }
    return out;
}
