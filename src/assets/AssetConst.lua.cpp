// Lua registration of AssetConst (global class "AssetConst") and ResConfig
// ("Core.Config.ResConfig").
#include <algorithm>
#include <stdexcept>

#include "assets/AssetConst.h"
#include "assets/ResConfig.h"
#include "core/CoreLua.h"
#include "luavm/Lua.h"

namespace {

// One of AssetConst's text lists by reference: the scripts' changes are the shell's list.
struct TextListRef {
    // Not owned. It points at a static member of AssetConst, so it stays valid while scripts run,
    // and the userdata that holds it needs no finaliser.
    std::vector<std::string>* list;
};

// Registry key of the metatable. Push, Is and ListOf have to use the same name, as it is what
// identifies the userdata type.
constexpr const char* kTextListMeta = "kiln.AssetConst.TextList";

// The userdata block stores a pointer to the vector, hence the double dereference. Argument 1 must
// be the list itself, so scripts call list:Add("x"); with list.Add("x") the text arrives as
// argument 1 and raises a Lua error.
std::vector<std::string>& ListOf(lua_State* L) {
    return **static_cast<std::vector<std::string>**>(luaL_checkudata(L, 1, kTextListMeta));
}

std::string ListText(lua_State* L, int i) {
    size_t len = 0;
    // Checked before the std::string exists, so a Lua error raised here skips no destructor in
    // this function. Numbers are accepted in their text form, and the length keeps embedded NUL
    // bytes.
    const char* s = luaL_checklstring(L, i, &len);
    return std::string(s, len);
}

int ListAdd(lua_State* L) {
    ListOf(L).push_back(ListText(L, 2));
    return 0;
}

// Removes only the first equal entry and returns whether there was one. Later entries move down by
// one, so a script that removes while counting upwards skips the entry after each removed one.
int ListRemove(lua_State* L) {
    auto& list = ListOf(L);
    const auto it = std::find(list.begin(), list.end(), ListText(L, 2));
    const bool found = it != list.end();
    // Erasing at end() is undefined, so a missing text must not get this far.
    if (found) list.erase(it);
    lua_pushboolean(L, found);
    return 1;
}

int ListContains(lua_State* L) {
    const auto& list = ListOf(L);
    lua_pushboolean(L, std::find(list.begin(), list.end(), ListText(L, 2)) != list.end());
    return 1;
}

int ListClear(lua_State* L) {
    ListOf(L).clear();
    return 0;
}

int ListLength(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(ListOf(L).size()));
    return 1;
}

// list[i] (from 1), list.Count, and the methods Add, Remove, Contains, Clear.
int ListIndex(lua_State* L) {
    const auto& list = ListOf(L);
    // Tests the real type, so list["1"] is looked up as a name and not as an index.
    if (lua_type(L, 2) == LUA_TNUMBER) {
        const lua_Integer i = lua_tointeger(L, 2);
        // Valid positions run from 1 to the size. The lower test matters for 0, which would pass
        // the size test and read in front of the first element. An index past the end gives nil,
        // which lets a script loop until nil.
        if (i >= 1 && static_cast<size_t>(i) <= list.size())
            lua_pushlstring(L, list[i - 1].data(), list[i - 1].size());
        else
            lua_pushnil(L);
        return 1;
    }
    // lua_tostring returns null for values such as tables or booleans, and a std::string must not
    // be built from null.
    const std::string key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
    // Shares the function behind the # operator, so list.Count and #list agree.
    if (key == "Count") return ListLength(L);
    // The lookup only hands back the function; the script's colon call then passes the list as
    // argument 1, where ListOf expects it.
    static const std::pair<const char*, lua_CFunction> kMethods[] = {
        {"Add", ListAdd}, {"Remove", ListRemove}, {"Contains", ListContains}, {"Clear", ListClear}};
    for (const auto& [name, fn] : kMethods) {
        if (key == name) {
            lua_pushcfunction(L, fn);
            return 1;
        }
    }
    lua_pushnil(L);
    return 1;
}

// The constants the scripts read, as read-only variables.
template <const char* const* Text>
std::string ConstText() {
    // Text is the address of the constant's pointer, so each constant gets its own function with
    // nothing captured, and its address can go straight to .prop.
    return *Text;
}

// Stricter than ListText: a number is refused, not converted. It reports by C++ exception, and the
// functions that use it are registered through CoreLua::Guarded.
std::string TextArg(lua_State* L, int i, const char* function) {
    if (lua_type(L, i) != LUA_TSTRING)
        throw std::invalid_argument(std::string("invalid arguments to method: AssetConst.") +
                                    function);
    size_t len = 0;
    const char* s = lua_tolstring(L, i, &len);
    return std::string(s, len);
}

// GetAppFiles(name): the lines of the build-time list, or nil (always nil in the running shell).
int GetAppFilesLua(lua_State* L) {
    // The argument is checked although GetAppFiles ignores it, so a call without a text fails
    // instead of returning nil.
    auto lines = AssetConst::GetAppFiles(TextArg(L, 1, "GetAppFiles"));
    if (!lines) {
        lua_pushnil(L);
        return 1;
    }
    kiln::lua::Stack<std::vector<std::string>>::Push(L, *lines);
    return 1;
}

// A key or value of a pair table: a text, or a number in its text form.
std::string PairText(lua_State* L, int i) {
    int type = lua_type(L, i);
    // lua_tolstring gives null for other types, so they are refused before the text is copied.
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        throw std::invalid_argument("AssetConst.DicToVer: keys and values must be texts");
    size_t len = 0;
    lua_pushvalue(L, i);  // lua_tolstring converts numbers in place; keep the table walk intact
    const char* s = lua_tolstring(L, -1, &len);
    // Copied before the pop, because Lua guarantees the characters only while the value is on the
    // stack.
    std::string out(s, len);
    // Leaves the stack as it was on entry, so the caller's -1 and -2 still mean value and key.
    lua_pop(L, 1);
    return out;
}

// DicToVer(table): the pairs as "key:value" joined with ','. A Lua table keeps no insertion
// order, so the entries are written in byte order of their keys.
int DicToVerLua(lua_State* L) {
    if (lua_type(L, 1) != LUA_TTABLE)
        throw std::invalid_argument("invalid arguments to method: AssetConst.DicToVer");
    AssetConst::Dictionary dic;
    // A nil key asks lua_next for the first entry.
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        // lua_next leaves the value on top with its key below it.
        std::string value = PairText(L, -1);
        std::string key = PairText(L, -2);
        dic.emplace_back(std::move(key), std::move(value));
        // Drops the value only. The key stays because lua_next needs it to find the following
        // entry.
        lua_pop(L, 1);
    }
    // Makes the text the same for equal tables, whatever order the walk took. Number keys sort as
    // text, so 10 comes before 9. The keys 1 and "1" are distinct in Lua but both write "1"; their
    // values then decide the order, and VerToDic rejects the resulting text for its repeated key.
    std::sort(dic.begin(), dic.end());
    const std::string text = AssetConst::DicToVer(dic);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// VerToDic(text): a new table of the pairs; nil or "" gives an empty table.
int VerToDicLua(lua_State* L) {
    // Nil is sorted out first because TextArg accepts nothing but a text.
    std::string text = lua_isnoneornil(L, 1) ? std::string() : TextArg(L, 1, "VerToDic");
    // Parsed before the table is created, so a malformed text throws with nothing pushed yet.
    AssetConst::Dictionary dic = AssetConst::VerToDic(text);
    // The size is only a hint that reserves room for the named entries.
    lua_createtable(L, 0, static_cast<int>(dic.size()));
    for (const auto& [key, value] : dic) {
        lua_pushlstring(L, key.data(), key.size());
        // Values stay texts: "a:1" gives the string "1" under "a", and a script that wants a
        // number has to convert it.
        lua_pushlstring(L, value.data(), value.size());
        // Pops the key and value, which leaves the table on top for the next pair and finally as
        // the result.
        lua_rawset(L, -3);
    }
    return 1;
}

}  // namespace

namespace kiln::lua {
template <>
struct Stack<TextListRef> {
    static ParamType Param() { return {ParamKind::Table, -1, nullptr, "list"}; }
    // Only tests, where ListOf's luaL_checkudata would raise an error for a value of another type.
    static bool Is(lua_State* L, int i) { return luaL_testudata(L, i, kTextListMeta) != nullptr; }
    // Each push makes a new userdata around the same vector, so two pushed references to one list
    // are not equal under ==, yet a change through one shows in the other.
    static void Push(lua_State* L, const TextListRef& ref) {
        auto** slot = static_cast<std::vector<std::string>**>(lua_newuserdata(L, sizeof(ref.list)));
        *slot = ref.list;
        // True only on the first push in a Lua state, so the handlers are set once. The metatable
        // is on the stack in both cases. No __newindex is set, so list[i] = x raises an error and
        // changes have to go through the methods.
        if (luaL_newmetatable(L, kTextListMeta)) {
            lua_pushcfunction(L, ListIndex);
            lua_setfield(L, -2, "__index");
            lua_pushcfunction(L, ListLength);
            lua_setfield(L, -2, "__len");
        }
        // Pops the metatable and leaves the userdata as the pushed value.
        lua_setmetatable(L, -2);
    }
};
}  // namespace kiln::lua

namespace Core {

// Exposes the switches and most paths with .var, tied to the C++ variables, so Init() or Reset()
// overwrites what they hold. Constants and computed values go through .prop getters. The two lists
// are handed out as TextListRef, so a script's preloadFiles:Add(path) changes what IsAppSources
// answers.
void CoreLua::RegisterAssetConstLua(kiln::lua::Registry& registry) {
    using A = AssetConst;
    using S = const std::string&;
    // The registered names are what scripts look up, so their spelling has to stay. InResoures
    // appears twice, once for a kind and once for a path, and the casts select the overload.
    kiln::lua::Class<AssetConst>(registry, "AssetConst")
        .ctor<>()
        .func("GetAppSpliteUpkPath", &A::GetAppSpliteUpkPath)
        .func("GetAppFiles", &CoreLua::Guarded<&GetAppFilesLua>)
        .func("IsAppSources", &A::IsAppSources)
        .func("GetAssetDir", &A::GetAssetDir)
        .func("GetAssetType", &A::GetAssetType)
        .func("GetAllType", &A::GetAllType)
        .func(
            "GetPreloadType", +[] { return A::GetPreloadType(); })
        .func("CanUnLoadAsset", &A::CanUnLoadAsset)
        .func("NeedBundle", &A::NeedBundle)
        .func("InResoures", static_cast<bool (*)(AssetType)>(&A::InResoures))
        .func("InResoures", static_cast<bool (*)(S)>(&A::InResoures))
        .func("IsPackBundle", &A::IsPackBundle)
        .func("HasReferBundle", &A::HasReferBundle)
        .func("GetComUI", &A::GetComUI)
        .func("GetComOutUI", &A::GetComOutUI)
        .func("GetSceneGroup", &A::GetSceneGroup)
        .func("GetSceneCom", &A::GetSceneCom)
        .func("SetComFileList", &A::SetComFileList)
        .func("GetComFileList", &A::GetComFileList)
        .func("SetCurrentNumber", &A::SetCurrentNumber)
        .func("GetCurrentNumber", &A::GetCurrentNumber)
        .func("GetCurrentAppNumer", &A::GetCurrentAppNumer)
        .func("SetUpdate", &A::SetUpdate)
        .func("GetUpdate", &A::GetUpdate)
        .func("DicToVer", &CoreLua::Guarded<&DicToVerLua>)
        .func("VerToDic", &CoreLua::Guarded<&VerToDicLua>)
        .func("InitWordList", &A::InitWordList)
        .func("GetOneWord", &A::GetOneWord)
        .func("GetRandomWordName", &A::GetRandomWordName)
        .func("GetClassName", &A::GetClassName)
        .func("GetMethodName", &A::GetMethodName)
        .func("GetVarName", &A::GetVarName)
        .func("GetFileFoldName", &A::GetFileFoldName)
        .var("localCacheURI", &A::localCacheURI)
        .var("www_localCacheURI", &A::www_localCacheURI)
        .var("localStreamURI", &A::localStreamURI)
        .var("www_localStreamURI", &A::www_localStreamURI)
        .var("procedureExtension", &A::procedureExtension)
        .var("bundleDir", &A::bundleDir)
        .var("appSplit", &A::appSplit)
        .var("usePCAssets", &A::usePCAssets)
        .var("app_stream_lz4", &A::app_stream_lz4)
        .var("app_game_build_config", &A::app_game_build_config)
        .var("is_use_cdn_in_aab", &A::is_use_cdn_in_aab)
        .var("update_upk_compress_mode", &A::update_upk_compress_mode)
        .var("app_splite_compress_mode", &A::app_splite_compress_mode)
        .var("isNeedAppConfig", &A::isNeedAppConfig)
        .var("isChangeBundlePathAndName", &A::isChangeBundlePathAndName)
        .var("isRandomBundelFilePathAndName", &A::isRandomBundelFilePathAndName)
        .var("RandomBundelPathAndNameStrFile", &A::RandomBundelPathAndNameStrFile)
        .var("RandomBundelMapFileName", &A::RandomBundelMapFileName)
        .var("IOS_Assets_ChangeSize", &A::IOS_Assets_ChangeSize)
        .var("IOS_Assets_ChangeName", &A::IOS_Assets_ChangeName)
        .var("IOS_Assets_UseXXtea", &A::IOS_Assets_UseXXtea)
        .var("IOS_Assets_MaJiaBao", &A::IOS_Assets_MaJiaBao)
        .var("XXTeaKeyStr", &A::XXTeaKeyStr)
        .var("isUseNewAPI", &A::isUseNewAPI)
        .var("updateDir", &A::updateDir)
        .prop("AbsolutePathPrefix", &ConstText<&A::AbsolutePathPrefix>)
        .prop("BUNDLEED", &ConstText<&A::BUNDLEED>)
        .prop(
            "appSplitFileDirWithNoSeparator", +[] { return A::appSplitFileDirWithNoSeparator; })
        .prop(
            "appSplitFileDir", +[] { return A::appSplitFileDir; })
        .prop(
            "PHY_LAYER", +[] { return A::PHY_LAYER; })
        .prop(
            "preloadFiles", +[] { return TextListRef{&A::preloadFiles}; })
        .prop(
            "stayMemery", +[] { return TextListRef{&A::stayMemery}; })
        .prop("UPDATE_VERSION", &ConstText<&A::UPDATE_VERSION>)
        .prop("PRELOAD_FILES", &ConstText<&A::PRELOAD_FILES>)
        .prop("UPDATE_UPK", &ConstText<&A::UPDATE_UPK>)
        .prop("appFiles_split", &ConstText<&A::appFiles_split>)
        .prop("appFiles_split_aab", &ConstText<&A::appFiles_split_aab>)
        .prop("APP_SPLITE_FILE", &ConstText<&A::APP_SPLITE_FILE>)
        .prop("APP_SPLITE_FILE_EXT", &ConstText<&A::APP_SPLITE_FILE_EXT>)
        .prop("APP_SPLITE_AAB_FILE_EXT", &ConstText<&A::APP_SPLITE_AAB_FILE_EXT>)
        .prop("app_file_dir", &ConstText<&A::app_file_dir>)
        .prop("file_name_versionFileURL", &ConstText<&A::file_name_versionFileURL>)
        .prop("file_name_sourcesUpdateURL", &ConstText<&A::file_name_sourcesUpdateURL>)
        .prop("file_name_hostURL", &ConstText<&A::file_name_hostURL>)
        .prop("APP_URL_CONFIG", &ConstText<&A::APP_URL_CONFIG>)
        .prop("APP_STREAM_FILES", &ConstText<&A::APP_STREAM_FILES>)
        .prop("APP_STREAM_FILES_MAPPING", &ConstText<&A::APP_STREAM_FILES_MAPPING>)
        .prop("APP_STREAM_FILES_DEMAPPING", &ConstText<&A::APP_STREAM_FILES_DEMAPPING>)
        .prop("APP_BUNDLE_INFOS", &ConstText<&A::APP_BUNDLE_INFOS>)
        .prop("APP_BUILDTIME", &ConstText<&A::APP_BUILDTIME>)
        .prop("MANIFEST_NAME", &ConstText<&A::MANIFEST_NAME>)
        .prop("MANIFEST_EXTENSION", &ConstText<&A::MANIFEST_EXTENSION>)
        .prop("PLATFROM_DIR", &ConstText<&A::PLATFROM_DIR>)
        .prop("ABSOLUTE_LOCAL_FILE", &ConstText<&A::ABSOLUTE_LOCAL_FILE>)
        .prop("BUNDLE_EXTENSION", &ConstText<&A::BUNDLE_EXTENSION>)
        .prop("TEXT_EXTENSION", &ConstText<&A::TEXT_EXTENSION>)
        .prop("_txt", &ConstText<&A::_txt>)
        .prop("UIDir", &ConstText<&A::UIDir>)
        .prop("FNOT_PATH", &ConstText<&A::FNOT_PATH>)
        .prop("changeBundlePathAndNameflag", &ConstText<&A::changeBundlePathAndNameflag>)
        .prop("EFFECT_COM", &ConstText<&A::EFFECT_COM>)
        .prop("SCENE_COM", &ConstText<&A::SCENE_COM>)
        .prop("ACTION_COM", &ConstText<&A::ACTION_COM>)
        .prop("compress_mode_rar", &ConstText<&A::compress_mode_rar>)
        .prop("compress_mode_aab", &ConstText<&A::compress_mode_aab>)
        .prop("compress_mode_lz4", &ConstText<&A::compress_mode_lz4>)
        .prop("compress_mode_LZMA", &ConstText<&A::compress_mode_LZMA>)
        .prop("key_line_num", &ConstText<&A::key_line_num>)
        .prop("SnagAppIDForiOS", &ConstText<&A::SnagAppIDForiOS>);
}

// Uses the same ConstText getters, so each ResConfig member named here has to be a static constant
// text pointer.
void CoreLua::RegisterResConfigLua(kiln::lua::Registry& registry) {
    using R = Core::Config::ResConfig;
    kiln::lua::Class<R>(registry, "Core.Config.ResConfig")
        .ctor<>()
        .prop("DLL", &ConstText<&R::DLL>)
        .prop("GUI", &ConstText<&R::GUI>)
        .prop("CONFIG", &ConstText<&R::CONFIG>)
        .prop("LUA", &ConstText<&R::LUA>)
        .prop("HERO", &ConstText<&R::HERO>);
}

}  // namespace Core
