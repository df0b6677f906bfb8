#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "luavm/LuaState.h"
#include "luavm/Value.h"

// The game's Lua client: a scene component that owns the Lua VM of one run of the game.
//
// Adding it starts the VM before the add returns: the script loader is installed, the native
// modules opened, the shell's classes bound, "Common/Global.lua" and "Main.lua" run (each when
// present) and the Lua function `Main` called with the configuration's debug flag. While it
// exists it is the running client, the one that the calls by name use. Destroying it calls
// "DisposeGame" (when present), then "OnApplicationQuit" (when present), and closes the VM.
//
// Scripts are read from a plain folder (the package's streaming folder "lua/" unless another
// folder is set). Main thread only.
class LuaClientTovi : public kiln::engine::Component {
public:
    LuaClientTovi();
    ~LuaClientTovi() override;

    // The running client, or null.
    static LuaClientTovi* Current();
    // The running client's VM, or null.
    kiln::lua::LuaState* State() const { return _state.get(); }

    // Calls the global function `funcName` (dots reach into tables) with the given values
    // followed by nils up to nine arguments. Nothing happens when no client runs or the
    // function does not exist. A Lua error is thrown as kiln::lua::LuaError.
    static void CallLuaFunction(const std::string& funcName,
                                const std::vector<kiln::lua::Value>& args = {});
    // Calls with exactly three arguments (nils where left out) and returns the first result;
    // nullopt when no client runs, the function is missing or it returned nil.
    static std::optional<kiln::lua::Value> InvokeFunction(
        const std::string& funcName, const std::vector<kiln::lua::Value>& args = {});

    // The folder scripts are read from; empty: "<streaming assets>/lua".
    static void SetScriptFolder(std::string folder);
    static std::string ScriptFolder();
    // The bytes of one script by its name ("Common/Global.lua"), or nullopt when it is missing
    // or the name leaves the script folder.
    static std::optional<std::string> ReadFile(const std::string& fileName);

    // Binds every class registered for the scripts (done once per process, on first start).
    static void RegisterShellClasses();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    // Starts the VM and runs the entry scripts and `Main`.
    void StartVm();
    // The tear-down; a second call does nothing.
    void Dispose();
    // The configuration's debug flag and PC-assets switch (false without a configuration).
    static bool DebugFlag();
    static bool UsesPCAssets();

    std::unique_ptr<kiln::lua::LuaState> _state;
};
