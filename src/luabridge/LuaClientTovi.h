#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "luavm/LuaFunction.h"
#include "luavm/LuaState.h"
#include "luavm/Value.h"

class LuaLoadFileTovi;
namespace kiln::lua {
class LuaLooper;
}

// The game's Lua client: the scene component that owns the Lua VM of one run of the game.
//
// Adding it starts the VM before the add returns: it becomes the running client, installs the
// script loader (LuaLoadFileTovi: the scripts of the downloaded Lua and configuration bundles),
// makes the VM, opens the native modules, binds every registered shell class and adds
// `Util.GetPosition`, adds the per-frame looper, runs "Common/Global.lua" then "Main.lua",
// keeps "OnLevelWasLoaded", calls `Main` with the configuration's debug flag and follows every
// scene load. A missing entry script or a Lua error stops the start at that step: the error
// reaches the engine log as an exception with its traceback, and `StartError` keeps it.
//
// Destroying it (and quitting the application, except in editions that run from PC assets)
// tears it down: "DisposeGame", the looper stopped, the scene subscription dropped,
// "OnApplicationQuit" when the scripts define it, the VM closed. References into a closed VM
// stay inert. A second tear-down does nothing.
//
// Main thread only.
class LuaClientTovi : public kiln::engine::Component {
public:
    LuaClientTovi();
    ~LuaClientTovi() override;

    // The running client, or null.
    static LuaClientTovi* Current();
    // The running client's VM, or null.
    kiln::lua::LuaState* State() const { return _state.get(); }
    // Why the start stopped (the Lua error text, or a C++ exception's), empty when "Main" ran
    // to its end; and the Lua traceback of that error, when there is one.
    const std::string& StartError() const { return _startError; }
    const std::string& StartTraceback() const { return _startTraceback; }

    // Calls the global function `funcName` (dots reach into tables) with the given values
    // followed by nils up to nine arguments. Nothing happens when no client runs, its VM is
    // closed or the function does not exist. A Lua error is thrown as kiln::lua::LuaError.
    static void CallLuaFunction(const std::string& funcName,
                                const std::vector<kiln::lua::Value>& args = {});
    // Calls with exactly three arguments (nils where left out) and returns the first result;
    // nullopt when no client runs, the function is missing or it returned nil.
    static std::optional<kiln::lua::Value> InvokeFunction(
        const std::string& funcName, const std::vector<kiln::lua::Value>& args = {});

    // The script loader every start installs (LuaLoadFileTovi::Instance()).
    static LuaLoadFileTovi* InitLoader();

    // Development and tests: read the scripts from a plain folder instead of the bundles
    // (empty: the bundles).
    static void SetScriptFolder(std::string folder);
    static std::string ScriptFolder();
    // The bytes of one script by its name ("Common/Global.lua") through the loader, or nullopt.
    static std::optional<std::string> ReadFile(const std::string& fileName);

    // Adds every shell class with a Lua registration to the global registry (once per
    // process; the registry outlives every VM).
    static void RegisterShellClasses();
    // Makes a new VM what the scripts find at their start, before any script runs: the native
    // modules, every shell class, the value types, enum tables, beat events and coroutine
    // waits, and `Util.GetPosition`. The start uses it; so does the API reference generator.
    static void PrepareVm(kiln::lua::LuaState& state);

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    // The start, in order; each step may throw and so stop the start.
    void StartVm();
    static void OpenLibs(kiln::lua::LuaState& state);
    void StartMain();
    void CallMain();
    // The tear-down; a second call does nothing.
    void Destroy();
    void OnLevelLoaded(int buildIndex);
    // The configuration's debug flag and PC-assets switch (false without a configuration).
    static bool DebugFlag();
    static bool UsesPCAssets();

    std::unique_ptr<kiln::lua::LuaState> _state;
    kiln::lua::LuaFunction _levelLoaded;
    kiln::engine::Handle<kiln::lua::LuaLooper> _looper;
    int _sceneListener = -1;
    std::string _startError;
    std::string _startTraceback;
};
