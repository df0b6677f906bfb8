#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/IClear.h"
#include "core/StringUtil.h"
#include "engine/Component.h"

// The shell's levelled log. Every line starts with the local time prefix
// "Logger HH:mm:ss-fff " and goes to the engine log through a sink; until the integration sets
// the engine's sink with SetSink(), lines go to stderr.
//
// Thresholds: LogFatal from FATAL, LogError from ERROR, LogWarning from INFO, Log from DEBUG.
// Below its threshold a call does nothing and builds no text. All log calls may be used from
// any thread.
//
// The class is also the capture component of a scene: a Logger placed on an object trims the
// capture files when it is made and writes the queued capture records on each GUI pass.
class Logger : public kiln::engine::Component {
public:
    enum class LogLevel : int { OFF = 1, FATAL = 2, ERROR = 3, INFO = 4, DEBUG = 5 };

    // Kinds of the engine log (values as the engine numbers them).
    enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

    // Receives each finished line with the engine log kind to write it as.
    using Sink = std::function<void(LogType, const std::string&)>;

    // A captured engine log message waiting for the capture writer.
    // One captured message; pooled (ObjectPool) between the queue and the writer.
    class LogData : public IClear {
    public:
        LogType type = LogType::Log;
        std::string msg;
        std::string stackTrace;
        std::string time;
        // Empties the three texts; the type stays.
        void Clear() override;
    };

    static const bool isDebugBuild;
    static constexpr const char* log_prefix = "Logger HH:mm:ss-fff ";
    // DEBUG in debug builds, ERROR otherwise; the configuration sets it at start-up.
    static inline std::atomic<LogLevel> level{
#ifdef NDEBUG
        LogLevel::ERROR
#else
        LogLevel::DEBUG
#endif
    };

    // "Logger " + local time "HH:mm:ss" + "-" + milliseconds in three digits + " ".
    static std::string getTimestamp();

    static void LogFatal(std::string_view message) {
        Write(LogLevel::FATAL, LogType::Error, message);
    }
    static void LogError(std::string_view message) {
        Write(LogLevel::ERROR, LogType::Error, message);
    }
    static void LogWarning(std::string_view message) {
        Write(LogLevel::INFO, LogType::Warning, message);
    }
    static void Log(std::string_view message) {
        Write(LogLevel::DEBUG, LogType::Log, message);
    }

    // Format forms: "{0}", "{1}" ... are replaced by the arguments. An empty argument list
    // writes the format text unchanged, braces included.
    static void LogFatal(std::string_view format, const std::vector<std::string>& args) {
        WriteFormat(LogLevel::FATAL, LogType::Error, format, args);
    }
    static void LogError(std::string_view format, const std::vector<std::string>& args) {
        WriteFormat(LogLevel::ERROR, LogType::Error, format, args);
    }
    static void LogWarning(std::string_view format, const std::vector<std::string>& args) {
        WriteFormat(LogLevel::INFO, LogType::Warning, format, args);
    }
    static void Log(std::string_view format, const std::vector<std::string>& args) {
        WriteFormat(LogLevel::DEBUG, LogType::Log, format, args);
    }

    // Convenience forms with typed arguments; they are turned into text only when the line is
    // written.
    template <class A, class... Rest>
    static void LogFatal(std::string_view format, const A& a, const Rest&... rest) {
        if (Enabled(LogLevel::FATAL)) LogFatal(format, Texts(a, rest...));
    }
    template <class A, class... Rest>
    static void LogError(std::string_view format, const A& a, const Rest&... rest) {
        if (Enabled(LogLevel::ERROR)) LogError(format, Texts(a, rest...));
    }
    template <class A, class... Rest>
    static void LogWarning(std::string_view format, const A& a, const Rest&... rest) {
        if (Enabled(LogLevel::INFO)) LogWarning(format, Texts(a, rest...));
    }
    template <class A, class... Rest>
    static void Log(std::string_view format, const A& a, const Rest&... rest) {
        if (Enabled(LogLevel::DEBUG)) Log(format, Texts(a, rest...));
    }

    // Whether a call with this threshold would write.
    static bool Enabled(LogLevel threshold) {
        return level.load() >= threshold;
    }

    // Replaces "{n}" (also "{n:...}" and "{n,...}", whose format part is ignored) by args[n],
    // "{{" and "}}" by single braces. A malformed format or an index without argument gives the
    // format text unchanged, so that a log call never fails. No arguments: the text unchanged.
    static std::string Format(std::string_view format, const std::vector<std::string>& args);

    // --- engine log seam ---
    static void SetSink(Sink sink);
    // Back to the default sink (stderr).
    static void ResetSink();
    // Writes a line to the engine log as it is, without level or prefix.
    static void WriteEngineLog(LogType type, const std::string& line);

    // --- timing marks (shared by threads under one lock) ---
    // Records a mark and returns the milliseconds since the previous one; the first mark
    // returns the current epoch milliseconds and appends nothing.
    static int64_t SetTimeGap(const std::string& label);
    // The record "{times},startTime={start},endTime={now},useSumTime:{now-start}"; resets it.
    static std::string GetTimes();
    // Writes GetTimes() through LogWarning.
    static void TimesShow();
    // Restarts the stopwatch from 0.
    static void Watch();
    // Elapsed milliseconds of the stopwatch.
    static int64_t useTime();
    // Clock of the timing marks (milliseconds since 1970-01-01 UTC); tests replace it. An empty
    // function restores the system clock.
    static void SetClock(std::function<int64_t()> clock);

    // --- capture files ---
    // Folder of the capture files; default (and after an empty path): the persistent data
    // folder joined with "log".
    static void SetLogPath(const std::string& path);
    static std::string LogPath();
    // Once per run: deletes each capture file ("Warning", "Error", "Exception", "Assert")
    // larger than 512,000 bytes.
    static void InitLog();
    // Queues a captured message (warning, error, exception and assert only).
    static void HandleLog(const std::string& message, const std::string& stackTrace, LogType type);
    // The capture writer: appends each queued record (time, '\n', msg, '\n', stackTrace) to the
    // file of its type, skipping records whose write fails, then empties the queue.
    static void WriteLogs();
    // Number of queued capture records.
    static size_t QueuedLogCount();
    // Forgets the queue and the once-per-run trim (used by tests and a full restart).
    static void ResetCapture();

    // File name of a captured type, empty for a type that is not captured.
    static std::string CaptureFileName(LogType type);

    // The capture component ("Logger"): trims the capture files when it is made and writes the
    // queued records on each GUI pass.
    static void Register();

protected:
    void Awake() override;
    void OnGUI() override;

private:
    static void Write(LogLevel threshold, LogType type, std::string_view message);
    static void WriteFormat(LogLevel threshold, LogType type, std::string_view format,
                            const std::vector<std::string>& args);
    template <class... A>
    static std::vector<std::string> Texts(const A&... a) {
        return {StringUtil::ToText(a)...};
    }
};
