// Lua registration of Logger (global class "Logger").
#include "core/Logger.h"
#include "core/CoreLua.h"
#include "luavm/Lua.h"

namespace {

// The scripts' view of the logger has no instances; "New" and equality act on empty tags.
struct LoggerTag {
    bool operator==(const LoggerTag&) const = default;
};

Logger::LogLevel GetLevel() {
    return Logger::level.load();
}
void SetLevel(Logger::LogLevel level) {
    Logger::level = level;
}

}  // namespace

namespace Core {

void CoreLua::RegisterLoggerLua(kiln::lua::Registry& registry) {
    using S = const std::string&;
    kiln::lua::Class<LoggerTag>(registry, "Logger")
        .ctor<>()
        .func("getTimestamp", &Logger::getTimestamp)
        .func(
            "LogFatal", +[](S m) { Logger::LogFatal(m); })
        .func(
            "LogError", +[](S m) { Logger::LogError(m); })
        .func(
            "LogWarning", +[](S m) { Logger::LogWarning(m); })
        .func(
            "Log", +[](S m) { Logger::Log(m); })
        .func("InitLog", &Logger::InitLog)
        .func("SetTimeGap", &Logger::SetTimeGap)
        .func("GetTimes", &Logger::GetTimes)
        .func("TimesShow", &Logger::TimesShow)
        .func("Watch", &Logger::Watch)
        .prop("level", &GetLevel, &SetLevel)
        .prop(
            "log_prefix", +[] { return std::string(Logger::log_prefix); })
        .prop(
            "isDebugBuild", +[] { return Logger::isDebugBuild; })
        .prop("useTime", &Logger::useTime);
}

}  // namespace Core
