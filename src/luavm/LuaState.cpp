#include "luavm/LuaState.h"

#include <atomic>
#include <cassert>
#include <cstdio>

#include "luavm/FileLoader.h"
#include "luavm/Modules.h"
#include "luavm/Registry.h"
#include "luavm/ScriptErrors.h"
#include "luavm/StackCheck.h"

namespace kiln::lua {
namespace {

char kStateKey;
char kTracebackKey;

LuaState::LogFn& LogSlot() {
    static LuaState::LogFn slot;
    return slot;
}

// The pcall message handler: keeps the traceback aside and returns the error unchanged.
int TracebackHandler(lua_State* L) {
    lua_pushlightuserdata(L, &kTracebackKey);
    luaL_traceback(L, L, nullptr, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 1;
}

// Module name as a file path: "Config.Item" -> "Config/Item.lua".
std::string ModuleFileName(const char* name) {
    std::string file = name;
    const std::string suffix = ".lua";
    bool hasSuffix = file.size() > suffix.size() &&
                     file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0;
    if (hasSuffix) file.resize(file.size() - suffix.size());
    for (char& c : file)
        if (c == '.') c = '/';
    return file + suffix;
}

// Loads the file `fileName` through the file loader onto the stack; on failure pushes the
// error text instead and returns false.
bool LoadFile(lua_State* L, const std::string& fileName) {
    std::optional<std::string> bytes = FileLoader::Read(fileName);
    if (!bytes) {
        lua_pushfstring(L, "file not found: %s", fileName.c_str());
        return false;
    }
    std::string chunk = "@" + fileName;
    return luaL_loadbuffer(L, bytes->data(), bytes->size(), chunk.c_str()) == 0;
}

// The searcher in package.loaders: asks the file loader for the module's file.
int LoaderSearcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    bool loaded = false;
    {
        std::string file = ModuleFileName(name);
        loaded = LoadFile(L, file);
    }
    if (!loaded) return lua_error(L);
    return 1;
}

void InstallSearcher(lua_State* L) {
    StackCheck check(L);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    // Keep the preload searcher, replace the path and cpath searchers by the loader.
    lua_rawgeti(L, -1, 1);
    lua_newtable(L);
    lua_insert(L, -2);
    lua_rawseti(L, -2, 1);
    lua_pushcfunction(L, LoaderSearcher);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -3, "loaders");
    lua_pop(L, 2);
    lua_getglobal(L, "package");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pop(L, 1);
}

}  // namespace

void ProtectedCall(lua_State* L, int nargs, int nresults) {
    int function = lua_gettop(L) - nargs;
    lua_pushcfunction(L, TracebackHandler);
    lua_insert(L, function);
    ScriptErrors::CallScope scope;
    int status = lua_pcall(L, nargs, nresults, function);
    lua_remove(L, function);
    if (status == 0) return;
    std::string message;
    size_t len = 0;
    if (const char* s = lua_tolstring(L, -1, &len))
        message.assign(s, len);
    else
        message = std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    lua_pop(L, 1);
    std::string traceback;
    lua_pushlightuserdata(L, &kTracebackKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (const char* s = lua_tolstring(L, -1, &len)) traceback.assign(s, len);
    lua_pop(L, 1);
    lua_pushlightuserdata(L, &kTracebackKey);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    scope.Failed(message);
    throw LuaError(message, traceback);
}

LuaState::LuaState() : m_token(std::make_shared<VmToken>()) {
    lua_State* L = luaL_newstate();
    if (!L) throw LuaError("cannot create the Lua VM");
    m_token->state = L;
    m_token->mainThread = std::this_thread::get_id();
    luaL_openlibs(L);
    lua_pushlightuserdata(L, &kStateKey);
    lua_pushlightuserdata(L, this);
    lua_rawset(L, LUA_REGISTRYINDEX);
    InstallSearcher(L);
    lua_settop(L, 0);
}

LuaState::~LuaState() {
    Close();
}

void LuaState::Close() {
    if (!m_token->Alive()) return;
    AssertMainThread();
    lua_State* L = m_token->state;
    lua_close(L);
    m_token->state = nullptr;
}

std::shared_ptr<VmToken> LuaState::TokenOf(lua_State* L) {
    LuaState* state = From(L);
    return state ? state->m_token : nullptr;
}

LuaState* LuaState::From(lua_State* L) {
    lua_pushlightuserdata(L, &kStateKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* state = static_cast<LuaState*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return state;
}

void LuaState::AssertMainThread() const {
    assert(std::this_thread::get_id() == m_token->mainThread && "Lua used off its main thread");
}

void LuaState::OpenLibs() {
    AssertMainThread();
    Modules::Open(L());
}

void LuaState::Bind(Registry& registry) {
    AssertMainThread();
    registry.Open(L());
}

void LuaState::AddFunction(const std::string& path, lua_CFunction function) {
    AssertMainThread();
    lua_State* L = this->L();
    StackCheck check(L);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    for (;;) {
        size_t dot = path.find('.', start);
        std::string part =
            path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (dot == std::string::npos) {
            lua_pushlstring(L, part.data(), part.size());
            lua_pushcfunction(L, function);
            lua_rawset(L, -3);
            break;
        }
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        if (lua_type(L, -1) != LUA_TTABLE) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
        start = dot + 1;
    }
    lua_pop(L, 1);
}

void LuaState::DoFile(const std::string& fileName) {
    AssertMainThread();
    lua_State* L = this->L();
    StackCheck check(L);
    if (!LoadFile(L, fileName)) {
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        ScriptErrors::CallScope().Failed(message);
        throw LuaError(message);
    }
    ProtectedCall(L, 0, 0);
}

void LuaState::DoString(const std::string& code, const std::string& chunkName) {
    AssertMainThread();
    lua_State* L = this->L();
    StackCheck check(L);
    if (luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()) != 0) {
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        ScriptErrors::CallScope().Failed(message);
        throw LuaError(message);
    }
    ProtectedCall(L, 0, 0);
}

void LuaState::PushPath(const std::string& path) {
    lua_State* L = this->L();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        if (dot == std::string::npos) dot = path.size();
        if (lua_type(L, -1) != LUA_TTABLE) {
            lua_pop(L, 1);
            lua_pushnil(L);
            return;
        }
        lua_pushlstring(L, path.data() + start, dot - start);
        lua_rawget(L, -2);
        lua_remove(L, -2);
        start = dot + 1;
    }
}

LuaFunction LuaState::GetFunction(const std::string& path, bool logMissing) {
    AssertMainThread();
    if (!IsOpen()) return {};
    lua_State* L = this->L();
    StackCheck check(L);
    PushPath(path);
    LuaFunction function;
    if (lua_type(L, -1) == LUA_TFUNCTION)
        function = LuaFunction(L, -1);
    else if (logMissing)
        Log("Lua function not found: " + path);
    lua_pop(L, 1);
    return function;
}

LuaTable LuaState::GetTable(const std::string& path) {
    AssertMainThread();
    if (!IsOpen()) return {};
    lua_State* L = this->L();
    StackCheck check(L);
    PushPath(path);
    LuaTable table;
    if (lua_type(L, -1) == LUA_TTABLE) table = LuaTable(L, -1);
    lua_pop(L, 1);
    return table;
}

void LuaState::SetLogHandler(LogFn handler) {
    LogSlot() = std::move(handler);
}

namespace {
std::atomic<bool> g_logEnabled{true};
}

void LuaState::SetLogEnabled(bool on) {
    g_logEnabled.store(on);
}

bool LuaState::LogEnabled() {
    return g_logEnabled.load();
}

void LuaState::Log(const std::string& line) {
    if (!g_logEnabled.load()) return;
    if (LogSlot())
        LogSlot()(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace kiln::lua
