#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

// The script loader: the Lua binding asks it for the bytes of every script, the entry scripts
// ("Common/Global.lua", "Main.lua") and every module a script requires ("Config/Item.lua").
//
// Scripts come from the two script bundles of the downloaded content through the resource
// facade: a name that starts with "config/" (any letter case) is read from the configuration
// bundle (the `cfg` folder followed by "config"), every other name from the Lua bundle (the
// `lua` folder followed by "lua"). The facade keys scripts by file name alone, so "Common/
// Global.lua" is found as "global".
//
// Before the first script of a bundle is handed out, the bundle file is checked once per VM
// start: every script payload must pass the bundle's checksum. A damaged bundle is refused as a
// whole (its scripts read as missing) and the fault is written to the error log, so damaged
// code is never run in part.
//
// A development folder can replace the bundles (SetScriptFolder): scripts are then plain files
// under that folder, and names that would leave it are refused.
//
// Main thread only.
class LuaLoadFileTovi {
public:
    LuaLoadFileTovi() = default;
    virtual ~LuaLoadFileTovi() = default;

    // The installed loader; when none is installed, a LuaLoadFileTovi is made and installed.
    static LuaLoadFileTovi* Instance();
    // Replaces the installed loader (null removes it); it becomes the binding's file loader.
    static void SetInstance(std::shared_ptr<LuaLoadFileTovi> loader);

    // The bytes of one script, or nullopt when it is missing or refused.
    virtual std::optional<std::string> ReadFile(const std::string& fileName);

    // The bundle path a script name is read from: "config/config" or "lua/lua" with the
    // default folder table.
    static std::string BundlePathOf(const std::string& fileName);

    // Forgets the bundle checks, so the next start checks the bundles again.
    void ResetChecks() { _checked.clear(); }

    // Plain-folder mode for development and tests; empty: the bundles.
    static void SetScriptFolder(std::string folder);
    static const std::string& ScriptFolder();
    // A script of the plain folder; nullopt when missing or when the name leaves the folder.
    static std::optional<std::string> ReadFromFolder(const std::string& folder,
                                                     const std::string& fileName);

private:
    // Checks a script bundle's payloads once; the error text, empty when it is sound.
    const std::string& CheckBundle(const std::string& bundlePath);

    std::map<std::string, std::string> _checked;
};
