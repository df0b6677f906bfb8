#include "core/Logger.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>

#include "core/AppPaths.h"
#include "core/FileTool.h"
#include "core/ObjectPool.h"
#include "core/StringUtil.h"
#include "engine/ComponentRegistry.h"

#ifdef NDEBUG
const bool Logger::isDebugBuild = false;
#else
const bool Logger::isDebugBuild = true;
#endif

namespace {

void DefaultSink(Logger::LogType type, const std::string& line) {
    const char* kind = "I";
    if (type == Logger::LogType::Warning) kind = "W";
    if (type == Logger::LogType::Error || type == Logger::LogType::Exception ||
        type == Logger::LogType::Assert)
        kind = "E";
    std::fprintf(stderr, "[%s] %s\n", kind, line.c_str());
}

struct SinkState {
    std::mutex mutex;
    std::shared_ptr<const Logger::Sink> sink = std::make_shared<const Logger::Sink>(DefaultSink);
};

SinkState& Sinks() {
    static SinkState s;
    return s;
}

int64_t SystemEpochMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

struct TimingState {
    std::mutex mutex;
    std::string times;
    int64_t lastTime = 0;
    int64_t startTime = 0;
    std::function<int64_t()> clock;
    std::chrono::steady_clock::time_point watch = std::chrono::steady_clock::now();
};

TimingState& Timing() {
    static TimingState t;
    return t;
}

int64_t NowMs(TimingState& t) {
    return t.clock ? t.clock() : SystemEpochMs();
}

struct CaptureState {
    std::mutex mutex;
    std::string logPath;
    bool pathSet = false;
    bool initLoged = false;
    std::deque<std::shared_ptr<Logger::LogData>> logs;
};

CaptureState& Capture() {
    static CaptureState c;
    return c;
}

constexpr Logger::LogType kEnableLogs[] = {Logger::LogType::Warning, Logger::LogType::Error,
                                           Logger::LogType::Exception, Logger::LogType::Assert};
constexpr int64_t kMaxCaptureFileSize = 512000;

}  // namespace

void Logger::LogData::Clear() {
    msg.clear();
    stackTrace.clear();
    time.clear();
}

std::string Logger::getTimestamp() {
    return "Logger " + StringUtil::ClockText('-') + " ";
}

std::string Logger::Format(std::string_view format, const std::vector<std::string>& args) {
    if (args.empty()) return std::string(format);
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{') {
            if (i + 1 < format.size() && format[i + 1] == '{') {
                out += '{';
                ++i;
                continue;
            }
            size_t j = i + 1;
            size_t index = 0;
            bool digits = false;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
                index = index * 10 + static_cast<size_t>(format[j] - '0');
                if (index > 1000000) return std::string(format);
                digits = true;
                ++j;
            }
            if (!digits) return std::string(format);
            if (j < format.size() && (format[j] == ':' || format[j] == ',')) {
                while (j < format.size() && format[j] != '}') ++j;
            }
            if (j >= format.size() || format[j] != '}' || index >= args.size())
                return std::string(format);
            out += args[index];
            i = j;
        } else if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            return std::string(format);
        } else {
            out += c;
        }
    }
    return out;
}

void Logger::Write(LogLevel threshold, LogType type, std::string_view message) {
    if (!Enabled(threshold)) return;
    std::string line = getTimestamp();
    line += message;
    WriteEngineLog(type, line);
}

void Logger::WriteFormat(LogLevel threshold, LogType type, std::string_view format,
                         const std::vector<std::string>& args) {
    if (!Enabled(threshold)) return;
    std::string line = getTimestamp();
    line += Format(format, args);
    WriteEngineLog(type, line);
}

void Logger::SetSink(Sink sink) {
    if (!sink) {
        ResetSink();
        return;
    }
    auto next = std::make_shared<const Sink>(std::move(sink));
    std::lock_guard<std::mutex> lock(Sinks().mutex);
    Sinks().sink = std::move(next);
}

void Logger::ResetSink() {
    auto next = std::make_shared<const Sink>(DefaultSink);
    std::lock_guard<std::mutex> lock(Sinks().mutex);
    Sinks().sink = std::move(next);
}

void Logger::WriteEngineLog(LogType type, const std::string& line) {
    std::shared_ptr<const Sink> sink;
    {
        std::lock_guard<std::mutex> lock(Sinks().mutex);
        sink = Sinks().sink;
    }
    try {
        (*sink)(type, line);
    } catch (...) {
        // A failing sink must never fail the caller of a log line.
    }
}

int64_t Logger::SetTimeGap(const std::string& label) {
    TimingState& t = Timing();
    std::lock_guard<std::mutex> lock(t.mutex);
    int64_t now = NowMs(t);
    int64_t gap = now - t.lastTime;
    if (t.lastTime != 0) {
        t.times += label + ":" + std::to_string(gap) + ",";
    } else {
        t.startTime = now;
    }
    t.lastTime = now;
    return gap;
}

std::string Logger::GetTimes() {
    TimingState& t = Timing();
    std::lock_guard<std::mutex> lock(t.mutex);
    int64_t now = NowMs(t);
    std::string result = t.times + ",startTime=" + std::to_string(t.startTime) +
                         ",endTime=" + std::to_string(now) +
                         ",useSumTime:" + std::to_string(now - t.startTime);
    t.times.clear();
    t.lastTime = 0;
    t.startTime = 0;
    return result;
}

void Logger::TimesShow() {
    LogWarning(GetTimes());
}

void Logger::Watch() {
    TimingState& t = Timing();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.watch = std::chrono::steady_clock::now();
}

int64_t Logger::useTime() {
    TimingState& t = Timing();
    std::lock_guard<std::mutex> lock(t.mutex);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 t.watch)
        .count();
}

void Logger::SetClock(std::function<int64_t()> clock) {
    TimingState& t = Timing();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.clock = std::move(clock);
}

void Logger::SetLogPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(Capture().mutex);
    Capture().logPath = path;
    Capture().pathSet = !path.empty();
}

std::string Logger::LogPath() {
    std::lock_guard<std::mutex> lock(Capture().mutex);
    if (Capture().pathSet) return Capture().logPath;
    return Core::AppPaths::Get().persistentDataPath + "/log";
}

std::string Logger::CaptureFileName(LogType type) {
    switch (type) {
        case LogType::Warning:
            return "Warning";
        case LogType::Error:
            return "Error";
        case LogType::Exception:
            return "Exception";
        case LogType::Assert:
            return "Assert";
        default:
            return "";
    }
}

void Logger::InitLog() {
    {
        std::lock_guard<std::mutex> lock(Capture().mutex);
        if (Capture().initLoged) return;
        Capture().initLoged = true;
    }
    const std::string dir = LogPath();
    for (LogType type : kEnableLogs) {
        std::string file = dir + "/" + CaptureFileName(type);
        if (Core::FileTool::IsExistFile(file) &&
            Core::FileTool::GetFileSize(file) > kMaxCaptureFileSize)
            Core::FileTool::DeleteFile(file);
    }
}

void Logger::HandleLog(const std::string& message, const std::string& stackTrace, LogType type) {
    if (CaptureFileName(type).empty()) return;
    std::shared_ptr<LogData> data = Core::ObjectPool::GetInstance<LogData>();
    data->type = type;
    data->msg = message;
    data->stackTrace = stackTrace;
    std::lock_guard<std::mutex> lock(Capture().mutex);
    Capture().logs.push_back(std::move(data));
}

void Logger::WriteLogs() {
    std::deque<std::shared_ptr<LogData>> batch;
    {
        std::lock_guard<std::mutex> lock(Capture().mutex);
        batch.swap(Capture().logs);
    }
    if (batch.empty()) return;
    const std::string dir = LogPath();
    for (std::shared_ptr<LogData>& data : batch) {
        std::string file = dir + "/" + CaptureFileName(data->type);
        std::string text = data->time + "\n" + data->msg + "\n" + data->stackTrace;
        // A failed write is skipped; the record still goes back to the pool.
        Core::FileTool::WriteAllText(file, text, Core::FileTool::utf8, true);
        Core::ObjectPool::ReturnInstance<LogData>(std::move(data));
    }
}

void Logger::Register() {
    kiln::engine::ComponentRegistry::Register<Logger>("Logger");
}

void Logger::Awake() {
    InitLog();
}

void Logger::OnGUI() {
    WriteLogs();
}

size_t Logger::QueuedLogCount() {
    std::lock_guard<std::mutex> lock(Capture().mutex);
    return Capture().logs.size();
}

void Logger::ResetCapture() {
    std::lock_guard<std::mutex> lock(Capture().mutex);
    Capture().logs.clear();
    Capture().initLoged = false;
}
