#pragma once

#include <string>

namespace kiln::engine {

/// The crash reporter's switches. There is no reporting service in this build: the switches are
/// only recorded, so that callers and tests can read them back.
class CrashReporter {
public:
    static void SetDebugMode(bool enabled);
    static bool DebugMode();
    static void EnableExceptionHandler(bool enabled);
    static bool ExceptionHandlerEnabled();
    static void SetUserId(const std::string& userId);
    static const std::string& UserId();
    static void Reset();
};

}  // namespace kiln::engine
