#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/AppPaths.h"
#include "core/IPreferenceStore.h"
#include "luavm/Value.h"

namespace kiln::engine {
class WebRequest;
}

// Static helpers for the scripts and the shell: preferences under the key prefix "MUNE__",
// Base64 and MD5, number conversions, clocks, paths and the Lua search paths, platform
// queries and engine-log shortcuts.
//
// Engine seams: the preference store (SetPreferenceStore; default an in-memory store), the
// application paths (Core::AppPaths::Set), and the hooks below for the network reachability
// and the engine log switch.
class Util {
public:
    static constexpr const char* KEY_PREFIX = "MUNE__";

    // Network reachability as the engine reports it.
    enum class Reachability { NotReachable = 0, CarrierData = 1, LocalArea = 2 };

    struct Hooks {
        std::function<Reachability()> reachability;     // default: local area network
        std::function<void(bool)> setEngineLogEnabled;  // SetCSDebug
    };
    static void SetHooks(Hooks hooks);

    // What the download-line operations (GetLineNum, SetLineNum, ClearCache) need of the
    // configuration, the update and the channel bridge. Unset entries use the running shell's:
    // the configuration's selected row, VersionMgr::instance() and SDKHelper's bridge.
    struct LineServices {
        // The selected row's appSpliteCompressMode ("" without a configuration or row).
        std::function<std::string()> compressMode;
        // The update's current split (VersionMgr::curSplit).
        std::function<int32_t()> curSplit;
        // Restarts the download of split pack n (VersionMgr::StartLoadSplit).
        std::function<void(int32_t)> startLoadSplit;
        // Clears the download cache and the update's flags, at most once per run (default:
        // VersionMgr's flag, DeleteCache and the shown-version fallback).
        std::function<void()> clearUpdateCache;
        // Asks the channel bridge to remove the platform asset pack of split n.
        std::function<void(int32_t)> removePackBySplitNum;
    };
    static void SetLineServices(LineServices services);

    // --- preferences ---
    // Replaces the preference store; a null pointer restores a fresh in-memory store.
    static void SetPreferenceStore(std::shared_ptr<Core::IPreferenceStore> store);
    static std::shared_ptr<Core::IPreferenceStore> GetPreferenceStore();

    static std::string GetKey(const std::string& key);
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key);
    static int GetInt(const std::string& key, int defalt);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key);
    static void SetString(const std::string& key, const std::string& value);
    static float GetFloat(const std::string& key);
    static float GetFloat(const std::string& key, float defaultValue);
    static void SetFloat(const std::string& key, float value);
    static std::string GetStringByBase64(const std::string& key);
    static void SetStringByBase64(const std::string& key, const std::string& value);
    // Deletes the prefixed key without saving the store.
    static void RemoveData(const std::string& key);

    // --- text codecs and digests ---
    // Standard Base64 of the UTF-8 bytes / the UTF-8 text of decoded Base64.
    static std::string Encode(const std::string& message);
    static std::string Decode(const std::string& message);
    // Base64 applied twice (the platform's default text encoding is UTF-8) / its inverse.
    static std::string Base64Encode(const std::string& str);
    static std::string Base64Decode(const std::string& str);
    // MD5 as 32 lower-case hexadecimal digits.
    static std::string HashToMD5Hex(const std::string& sourceStr);
    static std::string md5(const std::string& source);
    // MD5 of the ASCII bytes (each non-ASCII character counts as '?'), upper-case digits.
    static std::string Md5Sum(const std::string& input);
    // MD5 of a file, read as a stream; throws std::runtime_error "md5file() fail, error:...".
    static std::string md5file(const std::string& file);

    // Raw Base64 (RFC 4648, padded). FromBase64 ignores blanks, tabs and line breaks and throws
    // std::invalid_argument on text that is not valid Base64.
    static std::string ToBase64(std::string_view bytes);
    static std::string FromBase64(std::string_view text);

    // --- conversions and checks ---
    // Nearest integer, ties to even; text parsed as a decimal integer. Throws
    // std::invalid_argument / std::out_of_range.
    static int32_t Int(double o);
    static int32_t Int(const std::string& o);
    static int32_t Int(bool o);  // true 1, false 0
    // A text literal is a text, not a boolean.
    static int32_t Int(const char* o) { return Int(std::string(o)); }
    // As a float rounded to a multiple of 0.01 (ties to even).
    static float Float(double o);
    static float Float(const std::string& o);
    // The text form parsed as hexadecimal ("ff" -> 255, "10" -> 16).
    static int64_t Long(const std::string& o);
    static int64_t Long(int64_t o);
    // min to max - 1 (min when the range is empty) / min to max inclusive.
    static int Random(int min, int max);
    static float Random(float min, float max);
    // The text after the last '_'.
    static std::string Uid(const std::string& uid);
    static bool IsNumeric(const std::string& str);
    static bool IsNumber(const std::string& strNumber);
    static bool CheckEnvironment() { return true; }

    // --- clocks ---
    // Milliseconds since 1970-01-01 00:00:00 UTC.
    static int64_t GetTime();
    // Local time of day "HH:MM:SS.mmm".
    static std::string GetCurrTime();

    // --- paths and files ---
    static std::string DataPath();
    static std::string AppContentPath();
    // Whole file as text (byte-order mark honoured, else UTF-8); throws std::runtime_error.
    static std::string GetFileText(const std::string& path);
    static std::string LuaPath(const std::string& name);
    static std::string SearchLuaPath(const std::string& fileName);
    static void AddLuaPath(const std::string& path);
    static void RemoveLuaPath(const std::string& path);
    static std::vector<std::string> luaPaths();
    // Editor only: writes data to path; does nothing in an installed application.
    static void PrintDataToTxt(const std::string& data, const std::string& path);
    // 0 in an installed application; in the editor -1 when "StreamingAssets" (under the data
    // path) is missing, empty or lacks "files.txt", -2 when the Lua binding's generated-code
    // folder (SetGeneratedCodeDir) is missing or empty.
    static int CheckRuntimeFile();
    static void SetGeneratedCodeDir(const std::string& dir);

    // --- platform and network ---
    static bool isApplePlatform();
    // The active scene's name is "login", "main" or "fight".
    static bool isLogin();
    static bool isMain();
    static bool isFight();
    static int GetPlatForm();
    static bool NetAvailable();
    static bool IsWifi();

    // --- engine log shortcuts (not through Logger's level) ---
    static void Log(const std::string& msg);
    static void LogWarning(const std::string& msg);
    static void LogError(const std::string& msg);
    static void SetCSDebug(bool useLog);

    // --- memory, Lua, download line and web requests ---
    // Unloads every asset nothing references, then runs a full collection.
    static void ClearMemory();
    // Calls the Lua function module_ + "." + func (every "(Clone)" removed from the name) with
    // `args` as its one argument; nothing when no Lua client runs or the function is missing.
    static void CallMethod(const std::string& module_, const std::string& func,
                           const kiln::lua::Value& args);
    // The download line of asset-pack ("aab") editions: 0 for other editions, else 2 on the
    // content network and 1 on the platform's asset packs.
    static int GetLineNum();
    // Logs the request; on an "aab" edition switches the line (2: content network, else the
    // platform's asset packs), stores it under "key_line_num" and reloads the current split.
    static void SetLineNum(int line_num);
    // Clears the update's download cache; on an "aab" edition also removes asset packs 1 to 3
    // and stores line 1.
    static void ClearCache();
    // Gives the request a new instance of the shell's certificate handler (null: nothing).
    static void AddCertificatesSignedWithASpecificPublicKey(kiln::engine::WebRequest* request);
};
