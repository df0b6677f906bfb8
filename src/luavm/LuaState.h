#pragma once

#include <lua.hpp>

#include <functional>
#include <memory>
#include <string>

#include "luavm/LuaError.h"
#include "luavm/LuaFunction.h"
#include "luavm/LuaTable.h"
#include "luavm/VmToken.h"

namespace kiln::lua {

class Registry;

// One Lua VM: made with the standard libraries and the file-loader searcher, closed once.
// The thread that creates it is its main thread; every entry asserts it (debug builds).
class LuaState {
public:
    using LogFn = std::function<void(const std::string&)>;

    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // Closes the VM; references and delegates go inert. A second close does nothing.
    void Close();
    bool IsOpen() const { return m_token->Alive(); }
    lua_State* L() const { return m_token->state; }
    const std::shared_ptr<VmToken>& Token() const { return m_token; }

    // The alive token of the VM that owns L (null for a VM not made by LuaState).
    static std::shared_ptr<VmToken> TokenOf(lua_State* L);
    static LuaState* From(lua_State* L);

    // Opens the native modules: cjson (also as "cjson.safe"), lpeg, struct, socket and mime.
    void OpenLibs();
    // Opens every class of `registry` (it must outlive the VM).
    void Bind(Registry& registry);
    // Adds a hand-written function at a dotted path ("Util.GetPosition"), creating or
    // reopening the tables on the way.
    void AddFunction(const std::string& path, lua_CFunction function);

    // Runs a file read through the file loader; throws LuaError when it is missing
    // ("file not found: <name>") or fails.
    void DoFile(const std::string& fileName);
    // Runs a chunk of code; throws LuaError on failure.
    void DoString(const std::string& code, const std::string& chunkName = "=(string)");

    // The function at a dotted path ("SocketClientLua.DataIn"); an empty reference when it is
    // missing, logged when `logMissing`.
    LuaFunction GetFunction(const std::string& path, bool logMissing = true);
    // The table at a dotted path; empty when missing.
    LuaTable GetTable(const std::string& path);

    // The binding's log (lookup misses); stderr by default.
    static void SetLogHandler(LogFn handler);
    static void Log(const std::string& line);
    // The binding's log switch (on by default); off, Log writes nothing.
    static void SetLogEnabled(bool on);
    static bool LogEnabled();

    void AssertMainThread() const;

private:
    // Pushes the value at a dotted path below the globals (nil when any step is missing).
    void PushPath(const std::string& path);

    std::shared_ptr<VmToken> m_token;
};

}  // namespace kiln::lua
