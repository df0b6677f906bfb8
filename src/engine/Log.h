#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kiln::engine {

/// Kinds of log lines.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

/// The engine log.
///
/// Any thread may write. Lines written on the main thread reach the hooks at once (after any
/// lines still queued from other threads); lines from other threads are queued and reach the
/// hooks on the main thread at the start of the next frame (or at the next `Flush`), so every hook
/// sees all lines in the order they were written, always on the main thread. The console sink
/// (on by default) prints each line at once: plain lines to stdout, the other kinds to stderr
/// with their kind in front ("Warning: ...", "Error: ...", "Exception: ...", "Assert: ..."),
/// followed by their stack trace, when they have one, on the lines after.
/// While the log is disabled, lines are dropped entirely.
class Log {
public:
    using Hook =
        std::function<void(const std::string& message, const std::string& stackTrace, LogType)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    /// An exception's text; `where` (for example "MyComponent.Update") goes in the stack trace.
    static void Exception(std::string_view message, std::string_view where = {});
    static void Assert(std::string_view message);
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    /// Adds a hook; returns its id for `RemoveHook`.
    static int AddHook(Hook hook);
    static void RemoveHook(int id);
    static void RemoveAllHooks();

    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    /// Turns printing to stdout/stderr on or off.
    static void SetConsoleSink(bool enabled);
    static bool IsConsoleSinkEnabled();

    /// Delivers lines queued by other threads (main thread only; the frame driver calls it).
    static void Flush();

    /// "Log", "Warning", "Error", "Exception" or "Assert".
    static const char* TypeName(LogType type);
};

}  // namespace kiln::engine
