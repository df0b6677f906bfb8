// The Lua lists of the shell's registered classes: for each class, every member its list names
// is registered for the scripts, and every overload form (by its number of arguments, the
// object itself not counted) is there. One table per class; a missing member or form
// fails with the class and the member named. The registry is filled the way the Lua client
// fills it for a new VM.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/CoreLua.h"
#include "core/Engine.h"
#include "core/Tick.h"
#include "luabridge/ShellLua.h"
#include "luavm/ClassInfo.h"
#include "luavm/Lua.h"
#include "luavm/OverloadSet.h"
#include "luavm/Registry.h"
#include "luavm/engine/EngineBindings.h"

namespace {

using kiln::lua::ClassInfo;
using kiln::lua::MemberInfo;
using kiln::lua::MemberKind;

// A member of a Lua list; `forms` are the argument counts of its overloads (empty: any).
struct Member {
    std::string name;
    std::vector<int> forms;
};

struct LuaList {
    std::string className;
    std::vector<Member> members;
    bool equality = false;
};

std::string ListName(const LuaList& list) {
    std::string name = list.className;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

void PrintTo(const LuaList& list, std::ostream* os) {
    *os << list.className;
}

// Names without forms.
std::vector<Member> Names(std::initializer_list<const char*> names) {
    std::vector<Member> out;
    for (const char* n : names) out.push_back({n, {}});
    return out;
}

std::vector<Member> operator+(std::vector<Member> a, const std::vector<Member>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<LuaList>& Lists() {
    static const std::vector<LuaList> lists = {
        {"Engine",
         Names({"AddTickObject",
                "RemoveTickObject",
                "downloadPicture",
                "StartUp",
                "ReStartGame",
                "InitGame",
                "DoAfter",
                "_DoAfter",
                "AddContentToErrorLog",
                "GetLogError",
                "ShowLogPanel",
                "AddPauseDelegate",
                "AddResumeDelegate",
                "RemovePauseDelegate",
                "RemoveResumeDelegate",
                "SetQuitCallback",
                "SetPauseCallback",
                "SetFocusCallback",
                "RemoveQuitWait",
                "AddQuitAction",
                "RemoveQuitAction",
                "Engine_OnActionDelegate",
                "Engine_LogCallBack",
                "isShowingExitPanel",
                "strBuilder",
                "remote_versionData",
                "_logPanel",
                "_pauseDelegate",
                "_resumeDelegate",
                "mTimeScale",
                "isFirstLogin",
                "logCallBack",
                "instance",
                "isQuitting",
                "httpLoader"}) +
             std::vector<Member>{{"ClearGame", {0, 1}}},
         true},
        {"Tovi.Utils.Tick", Names({"New", "Update", "isValid", "isPause"})},
        {"Core.Manager.EventManager",
         Names({"New", "Init", "HasListener", "HasEventListener", "RemoveListener", "Trigger",
                "Dispatch", "Update", "weakReferenceGCDelay", "LimitQueueProcesing",
                "QueueProcessTime", "instance"}) +
             std::vector<Member>{{"AddListener", {4, 5}}}},
        {"Logger", Names({"getTimestamp", "LogFatal", "LogError", "LogWarning", "Log", "InitLog",
                          "SetTimeGap", "GetTimes", "TimesShow", "Watch", "level", "log_prefix",
                          "isDebugBuild", "useTime"})},
        {"Core.FileTool",
         Names({"New",
                "IsExistDirectory",
                "DeleteFile",
                "DeleteDirectory",
                "IsAbsolutePath",
                "GetFileInfo",
                "GetFileSize",
                "WriteBytesToFile",
                "CreateDirectory",
                "ReadBytesFromFile",
                "WriteAllText",
                "ReadAllText",
                "GetFileContent",
                "CopyFullPath",
                "Copy",
                "Move",
                "ReplaceExt",
                "MoveFolderTo",
                "Compress",
                "DeCompressedBytesAndSave",
                "utf8"}) +
             std::vector<Member>{{"IsExistFile", {1, 2}}, {"GetAllFilePaths", {3}}}},
        {"GameConfig",
         Names({"SetLogLevel",
                "deleteHostUrl",
                "deleteSourcesUpdateURL",
                "deleteVersionFileURL",
                "PreloadAppSplit",
                "UseVoice",
                "SetAllLogStatus",
                "RemoveQuitWait",
                "debugFlg",
                "useLocalAssets",
                "uasAppSplit",
                "usePCAssets",
                "useChangeSize",
                "useChangeName",
                "useXXtea",
                "xxTeaKeyStr",
                "isMaJiaBao",
                "isChangeBundlePathAndName",
                "isRandomBundelFilePathAndName",
                "uiSize",
                "frameRate",
                "csVersion",
                "cameraLensRotation",
                "cameraAngle",
                "cameraOffsetY",
                "cameraDistance",
                "maxPlayerCount",
                "useLight",
                "logLevel",
                "useLog",
                "useSdkToken",
                "autoLogin",
                "printUseAssets",
                "gameID",
                "languageConfig",
                "clientSecret",
                "serverSecret",
                "platformTag",
                "key_platformTag",
                "platformTagValue",
                "platformData",
                "webUrl",
                "loginUrl",
                "serverlistUrl",
                "platformId",
                "cachePath",
                "localAssetsPath",
                "strPlatformId",
                "host",
                "useSdk",
                "instance"}),
         true},
        {"Util", Names({"New",
                        "Float",
                        "Uid",
                        "GetTime",
                        "Encode",
                        "Decode",
                        "IsNumeric",
                        "HashToMD5Hex",
                        "md5",
                        "Md5Sum",
                        "md5file",
                        "GetKey",
                        "HasKey",
                        "SetInt",
                        "Base64Decode",
                        "Base64Encode",
                        "GetStringByBase64",
                        "SetStringByBase64",
                        "GetString",
                        "SetString",
                        "SetFloat",
                        "RemoveData",
                        "ClearMemory",
                        "IsNumber",
                        "GetFileText",
                        "AppContentPath",
                        "LuaPath",
                        "SearchLuaPath",
                        "AddLuaPath",
                        "RemoveLuaPath",
                        "CallMethod",
                        "CheckEnvironment",
                        "GetCurrTime",
                        "GetPlatForm",
                        "ClearCache",
                        "GetLineNum",
                        "SetLineNum",
                        "AddCertificatesSignedWithASpecificPublicKey",
                        "Log",
                        "LogWarning",
                        "LogError",
                        "SetCSDebug",
                        "PrintDataToTxt",
                        "DataPath",
                        "NetAvailable",
                        "IsWifi",
                        "isLogin",
                        "isMain",
                        "isFight",
                        "isApplePlatform"}) +
                     std::vector<Member>{{"Int", {1}},
                                         {"Long", {1}},
                                         {"Random", {2}},
                                         {"GetInt", {1, 2}},
                                         {"GetFloat", {1, 2}}}},
        {"AssetConst", Names({"New",
                              "GetAppSpliteUpkPath",
                              "GetAppFiles",
                              "IsAppSources",
                              "GetAssetDir",
                              "GetAssetType",
                              "GetAllType",
                              "GetPreloadType",
                              "CanUnLoadAsset",
                              "NeedBundle",
                              "InResoures",
                              "IsPackBundle",
                              "HasReferBundle",
                              "GetComUI",
                              "GetComOutUI",
                              "GetSceneGroup",
                              "GetSceneCom",
                              "SetComFileList",
                              "GetComFileList",
                              "SetCurrentNumber",
                              "GetCurrentNumber",
                              "GetCurrentAppNumer",
                              "SetUpdate",
                              "GetUpdate",
                              "DicToVer",
                              "VerToDic",
                              "InitWordList",
                              "GetOneWord",
                              "GetRandomWordName",
                              "GetClassName",
                              "GetMethodName",
                              "GetVarName",
                              "GetFileFoldName",
                              "localCacheURI",
                              "www_localCacheURI",
                              "localStreamURI",
                              "www_localStreamURI",
                              "procedureExtension",
                              "bundleDir",
                              "appSplit",
                              "usePCAssets",
                              "app_stream_lz4",
                              "app_game_build_config",
                              "is_use_cdn_in_aab",
                              "update_upk_compress_mode",
                              "app_splite_compress_mode",
                              "isNeedAppConfig",
                              "isChangeBundlePathAndName",
                              "isRandomBundelFilePathAndName",
                              "RandomBundelPathAndNameStrFile",
                              "RandomBundelMapFileName",
                              "IOS_Assets_ChangeSize",
                              "IOS_Assets_ChangeName",
                              "IOS_Assets_UseXXtea",
                              "IOS_Assets_MaJiaBao",
                              "XXTeaKeyStr",
                              "isUseNewAPI",
                              "updateDir",
                              "AbsolutePathPrefix",
                              "BUNDLEED",
                              "appSplitFileDirWithNoSeparator",
                              "appSplitFileDir",
                              "PHY_LAYER",
                              "preloadFiles",
                              "stayMemery",
                              "UPDATE_VERSION",
                              "PRELOAD_FILES",
                              "UPDATE_UPK",
                              "appFiles_split",
                              "appFiles_split_aab",
                              "APP_SPLITE_FILE",
                              "APP_SPLITE_FILE_EXT",
                              "APP_SPLITE_AAB_FILE_EXT",
                              "app_file_dir",
                              "file_name_versionFileURL",
                              "file_name_sourcesUpdateURL",
                              "file_name_hostURL"})},
        {"PlatformData", Names({"New",
                                "id",
                                "platformId",
                                "versionType",
                                "language",
                                "_host",
                                "webUrl",
                                "versionUrl",
                                "appConfigUrl",
                                "errorLogUrl",
                                "channelId",
                                "productName",
                                "apkName",
                                "bundleIdentifier",
                                "webUrlSuffix",
                                "useSdk",
                                "preloadAppSplit",
                                "useVoice",
                                "appFileName",
                                "iconPath",
                                "splashPath",
                                "xcodeSign",
                                "pluginsPath",
                                "voiceUrl",
                                "upkCompressMode",
                                "appSpliteCompressMode",
                                "host",
                                "urlOrIpKey"})},
        {"HttpLoader", Names({"New", "Loader", "downloadPicture", "HttpLoader_HttpCallback"}) +
                           std::vector<Member>{{"loader", {3, 4}}}},
        {"SceneLoader", Names({"GotoScene", "CombineGO", "SetLightActive", "instance"}), true},
        {"Core.VersionMgr", Names({"New",
                                   "Init",
                                   "StartUpdate",
                                   "Step",
                                   "Clear",
                                   "InitGameBuildConfig",
                                   "InitSDK",
                                   "GetSDKValueByKey",
                                   "_CheckServerDeliverState",
                                   "GetDeliverState",
                                   "GetRandomString",
                                   "CheckUpdate",
                                   "GetUpdateTotal",
                                   "GetVersionTime",
                                   "UpdateNextVersion",
                                   "GetShowVersion",
                                   "SaveShowVersion",
                                   "GetShowNewVersion",
                                   "HasUpdate",
                                   "CreateFromCache",
                                   "GetUpdateAssetsPath",
                                   "DeleteCache",
                                   "LoadPreload",
                                   "instance",
                                   "onState",
                                   "onProcess",
                                   "onSplitComplete",
                                   "onComplete",
                                   "onError",
                                   "onCheckedUpdate",
                                   "onAppUpdate",
                                   "curSplit",
                                   "curReadSleep",
                                   "errorCount",
                                   "SPLIT_NUM",
                                   "isForceLoadSet",
                                   "LOCAL_SHOW_VERSION_KEY",
                                   "LOCAL_APP_DECODE_FLG",
                                   "LOCAL_APP_SPLIT_FLG",
                                   "LOCAL_APP_SPLIT_SCENE_FLG",
                                   "IsReadStreaming",
                                   "serverHotUpdate",
                                   "_currentShowVersion",
                                   "preLoaded",
                                   "gbc",
                                   "sourcesUpdateURL",
                                   "versionFileURL",
                                   "localUpdateVer",
                                   "localVersionPath",
                                   "appUpdateURL",
                                   "state"})},
        {"Core.Utilities.Resourcer", Names({"GetPrefab",
                                            "GetTexture",
                                            "GetText",
                                            "GetBytes",
                                            "GetMaterial",
                                            "GetController",
                                            "GetAudioClip",
                                            "GetAnim",
                                            "GetAnimAsync",
                                            "GetLua",
                                            "ClearLuaBytes",
                                            "WarmupShader",
                                            "GetShader",
                                            "encode",
                                            "decode",
                                            "pathFormat",
                                            "pathFormatAim",
                                            "aimDirMap",
                                            "GetPure",
                                            "_Reuse",
                                            "_ReuseAsync",
                                            "GetUID",
                                            "Instantiate",
                                            "timerHandler",
                                            "AddAssetRef",
                                            "RemoveAssetRef",
                                            "AddToPool",
                                            "GetForPool",
                                            "ClearCacheAll",
                                            "ClearQueueLoad",
                                            "ClearQueueInstance",
                                            "ClearAsset",
                                            "RemoveAsync",
                                            "Step",
                                            "New",
                                            "maxNum",
                                            "_poolerKey",
                                            "_pooler",
                                            "_cacheUseTimes",
                                            "_gameObjectPool",
                                            "_assets",
                                            "clearCacheTime",
                                            "checkCacheFrame",
                                            "_checkCacheFrameCount",
                                            "useQueueLoad",
                                            "loadingMax",
                                            "loadFrameDelay",
                                            "loadCount",
                                            "_uid",
                                            "instancesFrameDelay",
                                            "instancesCount",
                                            "delayRate",
                                            "frameDelay",
                                            "_effectLoadCompleteDel"}) +
                                         std::vector<Member>{{"Get", {2, 3, 4, 5, 6}},
                                                             {"GetAsync", {3, 4, 7}},
                                                             {"GetPrefabAsync", {3, 4}},
                                                             {"Recycle", {1, 2, 3}},
                                                             {"RecycleDelay", {2, 3}},
                                                             {"Clone", {1, 2, 3, 4, 5}},
                                                             {"ClearCache", {1}}}},
    };
    return lists;
}

// The registry as the Lua client fills it.
const kiln::lua::Registry& ShellRegistry() {
    static kiln::lua::Registry* registry = [] {
        auto* r = new kiln::lua::Registry();
        kiln::lua::EngineBindings::Register(*r);
        RegisterEngineLua(*r);
        Tovi::Utils::RegisterTickLua(*r);
        Core::CoreLua::RegisterCoreLua(*r);
        ShellLua::RegisterAll(*r);
        return r;
    }();
    return *registry;
}

// The argument counts the scripts pass to each overload: an overload whose first parameter is
// the object itself (an instance member, or a function registered with the object first) counts
// without it.
std::vector<int> FormsOf(const ClassInfo& info, const MemberInfo& member) {
    std::vector<int> forms;
    if (!member.overloads) return forms;
    for (const auto& o : member.overloads->overloads) {
        const bool self = !o.params.empty() && o.params[0].classId >= 0 &&
                          (o.params[0].classId == info.typeId || info.IsA(o.params[0].classId));
        forms.push_back(self && member.kind == MemberKind::Method ? o.count - 1 : o.count);
    }
    return forms;
}

class LuaListTest : public ::testing::TestWithParam<LuaList> {};

TEST_P(LuaListTest, EveryMemberAndFormIsRegistered) {
    const LuaList& list = GetParam();
    const ClassInfo* info = ShellRegistry().Find(list.className);
    ASSERT_NE(info, nullptr) << list.className << " is not registered";
    for (const Member& member : list.members) {
        const MemberInfo* found = info->Find(member.name);
        // Members of a base class count as the class's own.
        for (const ClassInfo* c = info; !found && c && c->baseId >= 0;) {
            c = ShellRegistry().ByTypeId(c->baseId);
            if (c) found = c->Find(member.name);
        }
        EXPECT_NE(found, nullptr) << list.className << "." << member.name << " is missing";
        if (!found || member.forms.empty()) continue;
        const std::vector<int> forms = FormsOf(*info, *found);
        for (int want : member.forms) {
            const bool any = std::find(forms.begin(), forms.end(), want) != forms.end();
            EXPECT_TRUE(any) << list.className << "." << member.name << " lacks the form with "
                             << want << " arguments";
        }
    }
    if (list.equality) {
        EXPECT_TRUE(info->hasEq) << list.className << " lacks equality";
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, LuaListTest, ::testing::ValuesIn(Lists()),
                         [](const auto& info) { return ListName(info.param); });

}  // namespace
