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
class AssetBundle;
class Component;
class MeshRenderer;
class ObjectTemplate;
class Renderer;
class SceneObject;
class SkinnedMeshRenderer;
class Texture2D;
class Transform;
struct Color;
struct Vector3;
}  // namespace kiln::engine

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
    // The running shell's own services, which the start-up installs.
    static LineServices ShellLineServices();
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

    // --- scene objects, transforms and materials (UtilSceneObjects.cpp) ---
    // Operations that say nothing of an absent object throw std::invalid_argument
    // "Util.<operation>: ... is missing" for one. The typed forms (Add, Get with a path) are
    // defined in core/UtilSceneObjects.h.
    using SceneObject = kiln::engine::SceneObject;
    using Transform = kiln::engine::Transform;
    using Component = kiln::engine::Component;
    using Vector3 = kiln::engine::Vector3;

    // The component whose type has the name `type` (a registered class name), or null.
    static Component* Get(SceneObject* go, const std::string& type);
    static Component* Get(Transform* trs, const std::string& type);
    // The descendant at the relative path `subnode` ("a/b"), or null.
    static SceneObject* Child(SceneObject* go, const std::string& subnode);
    static SceneObject* Child(Transform* go, const std::string& subnode);
    // The object at the path `subnode` below the object's parent (which must exist), or null.
    static SceneObject* Peer(SceneObject* go, const std::string& subnode);
    static SceneObject* Peer(Transform* go, const std::string& subnode);
    // Destroys (at the end of the frame) the object of every child, the last child first;
    // nothing for an absent transform.
    static void ClearChild(Transform* go);
    // From the last element to the first, the first whose object name contains `subName`;
    // null when none does. `cs` null is the absent array.
    static Component* FindForSubName(const std::vector<Component*>* cs, const std::string& subName);
    // Every descendant before its parent, then `obj` itself; nothing for an absent object.
    static void RecursiveSetLayer(SceneObject* obj, int layer);
    // Component types are found by their registered names: a type registered as "Ns.Sub.Name"
    // is the full name assembly + "." + classname of module "Ns" (and class "Sub.Name"); a type
    // registered without a '.' belongs to the shell's module kGlobalComponentModule.
    static constexpr const char* kGlobalComponentModule = "Kiln";
    // Adds a new component of the type whose full name is assembly + "." + classname, looked up
    // in the code module `assembly`; std::invalid_argument when there is no such type.
    static Component* AddComponent(SceneObject* go, const std::string& assembly,
                                   const std::string& classname);
    static void Vibrate() {}

    // Adds to the object's UI event listener (added when it has none) a click handler that
    // calls `luafuc` with no arguments; handlers accumulate and run in the order added. A value
    // that is no function is accepted here, and the click it handles fails with a type error
    // (logged; the other handlers run).
    static void AddClick(SceneObject* go, kiln::lua::LuaFunction luafuc);

    // The template `name` of the bundle, or null.
    static kiln::engine::ObjectTemplate* LoadAsset(kiln::engine::AssetBundle* bundle,
                                                   const std::string& name);
    // The template at `name` in the engine's built-in resources, or null.
    static kiln::engine::ObjectTemplate* LoadPrefab(const std::string& name);

    // Transform setters; each does nothing for an absent target. Angles are Euler degrees.
    static void SetPos(SceneObject* go, const Vector3& pos);
    static void SetPos(Component* go, const Vector3& pos);
    static void SetPos(SceneObject* go, float x, float y, float z);
    static void SetPos(Component* go, float x, float y, float z);
    // World position := the world position of `trs` + (x, y, z).
    static void SetPos(Component* go, Transform* trs, float x, float y, float z);
    static void SetLocalPos(Component* go, float x, float y, float z);
    static void SetLocalPos(Component* go, const Vector3& pos);
    static void SetLocalPos(SceneObject* go, float x, float y, float z);
    static void SetLocalPos(SceneObject* go, const Vector3& pos);
    static void SetRotation(SceneObject* go, float x, float y, float z);
    static void SetRotation(Component* go, float x, float y, float z);
    static void SetLocalRotation(SceneObject* go, float x, float y, float z);
    static void SetLocalRotation(Component* go, float x, float y, float z);
    // Moves along the transform's own axes.
    static void Translate(Transform* go, float x, float y, float z);
    static void SetLocalScale(SceneObject* go, float x, float y, float z);
    static void SetLocalScale(Component* go, float x, float y, float z);

    // "_Color" on the character's renderers through their property blocks: the active skinned
    // mesh renderers of the object and its descendants, else the object's own renderer when it
    // has a material. White when nothing was coloured, else what an empty block reports for
    // "_Color".
    static kiln::engine::Color SetRoleMainColor(SceneObject* go, const kiln::engine::Color& color);
    // The texture property `key` := `value`, by the same choice of renderers.
    static void SetShaderTexture(SceneObject* go, const std::string& key,
                                 kiln::engine::Texture2D* value);
    // The texture property on one renderer's block; nothing for an absent renderer.
    static void SetShaderTexture(kiln::engine::SkinnedMeshRenderer* skRender,
                                 const std::string& key, kiln::engine::Texture2D* value);
    static void SetShaderTexture(kiln::engine::MeshRenderer* mRender, const std::string& key,
                                 kiln::engine::Texture2D* value);
    static void SetShaderTexture(kiln::engine::Renderer* mRender, const std::string& key,
                                 kiln::engine::Texture2D* value);
    // Adds a material of the shader `shaderName` to the character's renderers (once: a renderer
    // that already has one ends the operation) or removes every material of that shader.
    static void SetMaterialToGo(SceneObject* go, const std::string& shaderName, bool isAdd);
    // A new texture of width x height in the named format (std::invalid_argument for a name
    // that is no format), holding the PNG or JPEG image at `imagePath` when the file exists.
    static kiln::engine::Texture2D* GetTexture2DFromPath(int width, int height,
                                                         const std::string& textureFormat,
                                                         const std::string& imagePath);

    // Typed forms for the shell's own code (core/UtilSceneObjects.h).
    // Destroys every T on the object and adds a new one; null for an absent object.
    template <class T>
    static T* Add(SceneObject* go);
    template <class T>
    static T* Add(Transform* go);
    // The T of the descendant at `subnode`; null for an absent object or descendant.
    template <class T>
    static T* Get(SceneObject* go, const std::string& subnode);
    template <class T>
    static T* Get(Transform* go, const std::string& subnode);
    // The T of the descendant at `subnode` below the component's object; a missing descendant
    // throws std::invalid_argument.
    template <class T>
    static T* Get(Component* go, const std::string& subnode);
};
