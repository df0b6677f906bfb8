#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

// Log and memory-collection hooks of the update code. The update runs before the shell's
// logger is wired to the engine, and partly on the background worker, so its classes log
// through this one redirectable sink (stderr by default). Every call is thread-safe.
class UpdateLog {
public:
    enum class Level { Info, Warning, Error };
    using Sink = std::function<void(Level, const std::string&)>;

    static void Log(const std::string& line) { Write(Level::Info, line); }
    static void Warning(const std::string& line) { Write(Level::Warning, line); }
    static void Error(const std::string& line) { Write(Level::Error, line); }
    static void Write(Level level, const std::string& line);

    // Replaces the sink; an empty function restores the stderr sink.
    static void SetSink(Sink sink);

    // Asks the host to release unused memory (after large pack entries and at the end of a
    // pack). The default hook does nothing; the calls are counted for diagnostics.
    static void ForceCollect();
    static void SetCollectHook(std::function<void()> hook);
    static std::uint64_t CollectCount();

    // Replaces each "{N}" in `format` by the N-th argument (the shell's log-line style).
    static std::string Format(const std::string& format, std::initializer_list<std::string> args);
};
