// Lua registration of Logger (global class "Logger").
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CoreLua.h"
#include "core/Logger.h"
#include "luavm/Lua.h"

namespace {

// The scripts' view of the logger has no instances; "New" and equality act on empty tags.
struct LoggerTag {
    bool operator==(const LoggerTag&) const = default;
};

// The text form of any Lua value: texts as they are, numbers, booleans and nil as Lua writes
// them, values with a "__tostring" metamethod (engine objects) through it, other values as
// their kind and address.
std::string TextForm(lua_State* L, int i) {
    if (luaL_callmeta(L, i, "__tostring")) {
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        std::string out = s ? std::string(s, len) : std::string();
        lua_pop(L, 1);
        return out;
    }
    switch (lua_type(L, i)) {
        case LUA_TNONE:
        case LUA_TNIL:
            return {};
        case LUA_TBOOLEAN:
            return lua_toboolean(L, i) ? "true" : "false";
        case LUA_TNUMBER:
        case LUA_TSTRING: {
            lua_pushvalue(L, i);  // lua_tolstring turns a number into a text in place
            size_t len = 0;
            const char* s = lua_tolstring(L, -1, &len);
            std::string out(s, len);
            lua_pop(L, 1);
            return out;
        }
        default: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s: %p", luaL_typename(L, i), lua_topointer(L, i));
            return buf;
        }
    }
}

// Log(message) with any value, or Log(format, args) with a format text and an argument array
// whose elements go in as their text forms. Below the call's level nothing is built.
template <Logger::LogLevel Threshold, void (*Plain)(std::string_view),
          void (*Formatted)(std::string_view, const std::vector<std::string>&)>
int LogLua(lua_State* L) {
    if (!Logger::Enabled(Threshold)) return 0;
    if (lua_type(L, 1) == LUA_TSTRING && lua_type(L, 2) == LUA_TTABLE) {
        std::vector<std::string> args;
        const int n = static_cast<int>(lua_objlen(L, 2));
        args.reserve(n);
        for (int k = 1; k <= n; ++k) {
            lua_rawgeti(L, 2, k);
            args.push_back(TextForm(L, -1));
            lua_pop(L, 1);
        }
        Formatted(TextForm(L, 1), args);
    } else {
        Plain(TextForm(L, 1));
    }
    return 0;
}

void Fatal(std::string_view m) {
    Logger::LogFatal(m);
}
void Error(std::string_view m) {
    Logger::LogError(m);
}
void Warning(std::string_view m) {
    Logger::LogWarning(m);
}
void Info(std::string_view m) {
    Logger::Log(m);
}
void FatalF(std::string_view f, const std::vector<std::string>& a) {
    Logger::LogFatal(f, a);
}
void ErrorF(std::string_view f, const std::vector<std::string>& a) {
    Logger::LogError(f, a);
}
void WarningF(std::string_view f, const std::vector<std::string>& a) {
    Logger::LogWarning(f, a);
}
void InfoF(std::string_view f, const std::vector<std::string>& a) {
    Logger::Log(f, a);
}

Logger::LogLevel GetLevel() {
    return Logger::level.load();
}
void SetLevel(Logger::LogLevel level) {
    Logger::level = level;
}

}  // namespace

namespace Core {

void CoreLua::RegisterLoggerLua(kiln::lua::Registry& registry) {
    using L = Logger::LogLevel;
    kiln::lua::Class<LoggerTag>(registry, "Logger")
        .ctor<>()
        .func("getTimestamp", &Logger::getTimestamp)
        .func("LogFatal", &CoreLua::Guarded<&LogLua<L::FATAL, &Fatal, &FatalF>>)
        .func("LogError", &CoreLua::Guarded<&LogLua<L::ERROR, &Error, &ErrorF>>)
        .func("LogWarning", &CoreLua::Guarded<&LogLua<L::INFO, &Warning, &WarningF>>)
        .func("Log", &CoreLua::Guarded<&LogLua<L::DEBUG, &Info, &InfoF>>)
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
