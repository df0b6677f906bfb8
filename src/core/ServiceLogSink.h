#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace Core {

// Where the core services (worker, pool, event bus) write their log lines.
//
// This is the seam to the shell's logger and the engine log: the application wires a function
// in with Set(); until then lines go to stderr. Write() may be called from any thread; the
// function is called outside the sink's lock, so it may itself take locks or log again.
class ServiceLogSink {
public:
    // Levels handed to the function: the engine log's line kinds.
    enum Level : int { kInfo = 0, kWarning = 1, kError = 2 };
    using Function = std::function<void(int level, const std::string& text)>;

    // Replaces the function; an empty function restores the stderr default.
    void Set(Function function);
    void Write(int level, const std::string& text) const;

    static void WriteToStderr(int level, const std::string& text);

private:
    mutable std::mutex _mutex;
    Function _function;
};

}  // namespace Core
