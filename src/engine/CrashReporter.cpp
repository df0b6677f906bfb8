/*
 * Holds crash-reporting settings in one process-wide record, which the setters write and the
 * getters read back.
 */
#include "engine/CrashReporter.h"

namespace kiln::engine {

namespace {
struct State {
    bool debugMode = false;
    bool exceptionHandler = false;
    std::string userId;
};
State g_reporter;
}  // namespace

void CrashReporter::SetDebugMode(bool enabled) {
    g_reporter.debugMode = enabled;
}
bool CrashReporter::DebugMode() {
    return g_reporter.debugMode;
}
void CrashReporter::EnableExceptionHandler(bool enabled) {
    g_reporter.exceptionHandler = enabled;
}
bool CrashReporter::ExceptionHandlerEnabled() {
    return g_reporter.exceptionHandler;
}
void CrashReporter::SetUserId(const std::string& userId) {
    g_reporter.userId = userId;
}
const std::string& CrashReporter::UserId() {
    return g_reporter.userId;
}
void CrashReporter::Reset() {
    // Assigning a fresh `State` restores the defaults declared there, so a field added later is
    // reset too if it has an initialiser.
    g_reporter = State{};
}

}  // namespace kiln::engine
