#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/AppPaths.h"

// Asset kinds; the value is what the scripts pass.
enum class AssetType : int32_t {
    def = 0,
    lua = 1,
    cfg = 2,
    font = 3,
    shader = 4,
    appSources = 5,
    comUITexture = 6,
    comAtla = 7,
    comTexture = 8,
    common = 9,
    uiModule = 10,
    scene = 11,
    prefab = 12,
    effect = 13,
    equ = 14,
    role = 15,
    texture = 16,
    sound = 17,
    terrain = 18,
    anim = 19,
    video = 20,
};

// What an asset is and where it lives: asset kinds with their folder prefixes, the download
// cache and installed bundle folders, side-file names, edition switches, and the small text
// forms of the update (version-number text, pair list text).
//
// The folder fields are computed from the application paths (Core::AppPaths) when the program
// starts; the integration calls Init() again once the engine's paths are known. Tests call
// Init() with the platform they need.
//
// Failures: GetAssetDir of `def` throws std::out_of_range; the text-form readers throw
// std::out_of_range for a missing field, VerToDic std::invalid_argument for a repeated key.
class AssetConst {
public:
    // Ordered dictionary of the pair list text (insertion order).
    using Dictionary = std::vector<std::pair<std::string, std::string>>;

    // Recomputes every path field from `paths`. `phyLayerNumber` is the engine's layer number
    // of the render layer "Phy" (-1 when the layer does not exist, which gives PHY_LAYER 0).
    static void Init(const Core::AppPaths& paths, int phyLayerNumber = -1);
    // Restores every switch, list and path to its start value for `paths`.
    static void Reset(const Core::AppPaths& paths, int phyLayerNumber = -1);

    // --- folders and prefixes ---
    static std::string localCacheURI;
    static std::string www_localCacheURI;
    static std::string localStreamURI;
    static std::string www_localStreamURI;
    static std::string procedureExtension;
    static constexpr const char* AbsolutePathPrefix = "jar:file://";
    static constexpr const char* BUNDLEED = "/Bundle";
    static std::string bundleDir;
    static std::string updateDir;
    static std::string appSplitFileDirWithNoSeparator;
    static std::string appSplitFileDir;
    static std::string RandomBundelPathAndNameStrFile;
    static std::string RandomBundelMapFileName;
    static std::string app_game_build_config;

    // --- switches and modes ---
    static bool appSplit;
    static bool usePCAssets;
    static bool app_stream_lz4;
    static bool is_use_cdn_in_aab;
    static std::string update_upk_compress_mode;
    static std::string app_splite_compress_mode;
    static int SPLIT_NUM;
    static bool isNeedAppConfig;
    static bool isChangeBundlePathAndName;
    static bool isRandomBundelFilePathAndName;
    static std::string breakAppUpkName;
    static std::string isLoadedAppBreakKey;
    static std::string loadConstRecord;
    static bool IOS_Assets_ChangeSize;
    static bool IOS_Assets_ChangeName;
    static bool IOS_Assets_UseXXtea;
    static bool IOS_Assets_MaJiaBao;
    static std::string XXTeaKeyStr;
    static bool isUseNewAPI;
    static int PHY_LAYER;

    // --- lists and tables ---
    static const std::vector<std::pair<AssetType, std::string>>& _assets();
    static std::vector<std::string> preloadFiles;
    static std::vector<std::string> stayMemery;
    static std::string wordListTxt;
    static std::optional<std::vector<std::string>> wordList;
    static int wordLength;

    // --- constants ---
    static constexpr const char* UPDATE_VERSION = "versionData";
    static constexpr const char* PRELOAD_FILES = "preloadFiles";
    static constexpr const char* PRELOAD_ASSETS = "preloadAssets";
    static constexpr const char* UPDATE_UPK = "update.upk";
    static constexpr const char* appFiles_split = "appFiles.split";
    static constexpr const char* appFiles_split_aab = "appFiles.split_aab";
    static constexpr const char* APP_SPLITE_FILE = "Assets/appFiles";
    static constexpr const char* APP_SPLITE_FILE_EXT = ".split";
    static constexpr const char* APP_SPLITE_AAB_FILE_EXT = ".split_aab";
    static constexpr const char* app_file_dir = "app_file_dir";
    static constexpr const char* file_name_versionFileURL = "versionFileURL.txt";
    static constexpr const char* file_name_sourcesUpdateURL = "sourcesUpdateURL.txt";
    static constexpr const char* file_name_hostURL = "hostURL.txt";
    static constexpr const char* APP_URL_CONFIG = "appUrlConfig.txt";
    static constexpr const char* APP_STREAM_FILES = "streamingFiles";
    static constexpr const char* APP_STREAM_FILES_MAPPING = "fileMapping";
    static constexpr const char* APP_STREAM_FILES_DEMAPPING = "fileDeMapping";
    static constexpr const char* APP_BUNDLE_INFOS = "bundleInfos";
    static constexpr const char* APP_BUILDTIME = "buildTime";
    static constexpr const char* MANIFEST_NAME = "StreamingAssets";
    static constexpr const char* MANIFEST_EXTENSION = ".manifest";
    static constexpr const char* PLATFROM_DIR = "/and/";
    static constexpr const char* assetsBundle_Dir = "/aysncres/";
    static constexpr const char* ABSOLUTE_LOCAL_FILE = "file://";
    static constexpr const char* BUNDLE_EXTENSION = ".kiln3d";
    static constexpr const char* TEXT_EXTENSION = ".txt";
    static constexpr const char* _txt = ".txt";
    static constexpr const char* UIDir = "gui";
    static constexpr const char* FNOT_PATH = "font/font";
    static constexpr const char* changeBundlePathAndNameflag = "-";
    static constexpr const char* EFFECT_COM = "effectCom";
    static constexpr const char* SCENE_COM = "sceneCom";
    static constexpr const char* ACTION_COM = "action";
    static constexpr const char* compress_mode_rar = "rar";
    static constexpr const char* compress_mode_aab = "aab";
    static constexpr const char* compress_mode_lz4 = "lz4";
    static constexpr const char* compress_mode_LZMA = "LZMA";
    static constexpr const char* key_line_num = "key_line_num";
    static constexpr int key_line_num_common_cdn = 0;
    static constexpr int key_line_num_aab = 1;
    static constexpr int key_line_num_cdn = 2;
    static constexpr char FLG_GAP = ';';
    static constexpr char FILE_GAP = ',';
    static constexpr char FILE_INFO_GAP = ':';
    static constexpr char VERSION_GAP = ',';
    static constexpr char VERSION_SIZE_GAP = '=';
    static constexpr int BASE_VERSION_NUMBER = 1;
    static constexpr const char* SnagAppIDForiOS = "0000000000";

    // --- asset kinds and folders ---
    static std::string GetAssetDir(AssetType t);
    static AssetType GetAssetType(const std::string& path);
    static std::vector<AssetType> GetAllType();
    static const std::vector<AssetType>& GetPreloadType();
    static std::vector<AssetType> GetComUI();
    static std::vector<AssetType> GetComOutUI();
    static bool IsPackBundle(AssetType t);
    static bool CanUnLoadAsset(const std::string& path);
    static bool HasReferBundle(AssetType t);
    static bool NeedBundle(AssetType) { return true; }
    static bool InResoures(AssetType t);
    static bool InResoures(const std::string& path);
    static bool IsAppSources(const std::string& path);
    static std::string GetSceneGroup(const std::string& sceneName);
    static std::string GetSceneCom(const std::string& group);
    static std::string GetAppSpliteUpkPath(int appVersion);

    // --- version-number text and lists ---
    static std::string SetCurrentNumber(int n);
    static std::string SetUpdate(const std::vector<std::string>& list);
    static std::string GetCurrentAppNumer(const std::string& text);
    static std::string GetCurrentNumber(const std::string& text);
    static std::vector<std::string> GetUpdate(const std::string& text);
    static std::string SetComFileList(const std::vector<std::string>& list);
    static std::vector<std::string> GetComFileList(const std::string& text);

    // --- pair list text ---
    static std::string DicToVer(const Dictionary& dic);
    static Dictionary VerToDic(const std::string& text);

    // --- random word names ---
    // Loads the word list file at wordListTxt once; throws std::runtime_error when missing.
    static void InitWordList();
    static std::string GetOneWord(bool isToTitleCase);
    static std::string GetRandomWordName(int num);
    static std::string GetClassName(int num) { return GetRandomWordName(num); }
    static std::string GetMethodName(int num) { return GetRandomWordName(num); }
    static std::string GetFileFoldName(int num) { return GetRandomWordName(num); }
    static std::string GetVarName(int num);

    // --- build-time app file lists (not available in the running shell) ---
    static std::optional<std::vector<std::string>> GetAppFiles(const std::string& name);
    static std::optional<std::vector<std::string>> GetAppBreakFiles(const std::string& name);
    static std::optional<std::vector<std::string>> GetAppAsyncFiles(const std::string& name);
    static bool CheckIsHaveAppFilesBreak(const std::string& name);
    static bool CheckIsHaveAppFilesAsync(const std::string& name);
    static std::vector<std::string> GetAppBreakFilesList(const std::string& name);
    static std::vector<std::string> GetAppAsyncFilesList(const std::string& name);

    // Splits on `sep`, keeping empty pieces ("a;;b" gives three pieces).
    static std::vector<std::string> Split(const std::string& text, char sep);
};
