#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Logger.h"
#include "core/PlatformData.h"
#include "engine/Component.h"
#include "engine/Vector2.h"

// Names of the start-up texts (update dialogs, loading states, quit panel).
enum class LanguageId : int {
    NeedUpdate = 1,
    AskUpdate = 2,
    Notice = 3,
    SuggestDownload = 4,
    Reconnet = 5,
    OldVersionNeedUpdate = 6,
    CheckUpdate = 7,
    CheckDownload = 8,
    CheckRealease = 9,
    CheckApkRealeas = 10,
    LoadAssetToMembery = 11,
    UpdateFinish = 12,
    Error = 13,
    NotEnough = 14,
    LoadConfigFaild = 15,
    ExitGame = 16,
    ExitGameHint = 17,
    CheckApkRealeas1 = 18,
    CheckApkRealeas2 = 19,
    CheckApkRealeas3 = 20,
    LoadAppBreakUpk = 21,
};

// One start-up text.
struct LanguageData {
    LanguageId id = LanguageId::NeedUpdate;
    std::string value;
};

// The start-up texts of one language with its font list.
struct LanguageConfig {
    Language language = Language::CN;
    std::vector<LanguageData> datas;
    std::vector<std::string> fonts;
};

// A scene asset holding the language configs ("tpls"); only the scripts read it.
struct LanguageConfigs {
    std::vector<LanguageConfig> tpls;
};

void to_json(nlohmann::json& j, const LanguageData& d);
void from_json(const nlohmann::json& j, LanguageData& d);
void to_json(nlohmann::json& j, const LanguageConfig& c);
void from_json(const nlohmann::json& j, LanguageConfig& c);
void to_json(nlohmann::json& j, const LanguageConfigs& c);
void from_json(const nlohmann::json& j, LanguageConfigs& c);

// The configuration component of the first scene and the one configuration object of the
// running shell. Its fields come from the scene; when it wakes it turns them into global state:
// it selects the edition's row of the platform table, sets the logger level and the log
// switches, copies the asset switches into the asset constants, forgets the URL override files
// when the edition changed, fixes the two local folders, reads the random bundle path map when
// the edition uses it, and reads the start-up text table from the configuration bundle.
//
// Only the first instance does any of this: a later copy (in a later scene) destroys itself on
// waking and changes nothing, so `instance()` and the global state always belong to the first.
//
// Main thread only.
class GameConfig : public kiln::engine::Component {
public:
    // --- scene fields, in declaration order (registered as JSON fields of "GameConfig") ---
    bool debugFlg = false;
    bool useLocalAssets = false;
    bool uasAppSplit = true;
    bool usePCAssets = false;
    bool useChangeSize = true;
    bool useChangeName = true;
    bool useXXtea = true;
    std::string xxTeaKeyStr;
    bool isMaJiaBao = false;
    bool isChangeBundlePathAndName = false;
    bool isRandomBundelFilePathAndName = false;
    bool isLoadAppBreakUpk = false;
    // Test switch of an edition: the default channel bridge reports a purchase it cannot make
    // as a success instead of a failure (test rows only).
    bool simulatePurchaseSuccess = false;
    // The host of the privacy text that the default channel bridge names ("PrivacyURL").
    std::string privacyHost = "127.0.0.1";
    kiln::engine::Vector2 uiSize{};
    int32_t frameRate = 30;
    int32_t csVersion = 1;
    float cameraLensRotation = -45.0f;
    float cameraAngle = 39.0f;
    float cameraOffsetY = 0.64f;
    float cameraDistance = 12.0f;
    int32_t maxPlayerCount = 30;
    bool useLight = false;
    Logger::LogLevel logLevel = Logger::LogLevel::DEBUG;
    bool useLog = true;
    bool useSdkToken = false;
    bool autoLogin = false;
    bool printUseAssets = false;
    int32_t gameID = 0;
    LanguageConfigs languageConfig;
    PlatformDataEnum platformTag = PlatformDataEnum::vurkTest;
    std::string key_platformTag = "platformTag";
    int32_t platformTagValue = 0;

    // The two signing secrets (32 letters and digits each). They are read from the package's
    // settings file "settings/secrets.json" (LoadSecrets), never compiled in with real values
    // and never logged; until loaded they hold the placeholder defaults below.
    static std::string clientSecret;
    static std::string serverSecret;
    static constexpr const char* kDefaultClientSecret = "0000000000000000000000000000kiln";
    static constexpr const char* kDefaultServerSecret = "1111111111111111111111111111kiln";

    // Reads "<packageDir>/settings/secrets.json" ({"clientSecret": "...", "serverSecret": "..."},
    // either may be left out). A missing file keeps the current values and returns true; a
    // malformed file or a value that is not a text of 32 letters and digits logs an error (without
    // the value), keeps the current values and returns false.
    static bool LoadSecrets(const std::string& packageDir);
    // Back to the placeholder defaults.
    static void ResetSecrets();

    // Services of layers that are not part of the core; the integration fills them in. Each one
    // left empty does nothing, except `loadConfigText`, whose default reads the configuration
    // bundle file with the engine's bundle reader (the download cache copy first, then the
    // installed streaming file).
    struct Hooks {
        // The bundle loader's update switch (on = use updated content), set and read.
        std::function<void(bool)> setAssetUpdate;
        std::function<bool()> isAssetUpdate;
        // The bundle loader's asset-use printing switch.
        std::function<void(bool)> setPrintUseAssets;
        // The Lua binding's log switch.
        std::function<void(bool)> setLuaLogEnabled;
        // Bytes of a text asset of the bundle at a logical path ("config/config"). Sets
        // *bundleFound to whether the bundle itself was found; none when it or the asset is
        // missing.
        std::function<std::optional<std::vector<uint8_t>>(
            const std::string& bundlePath, const std::string& assetName, bool* bundleFound)>
            loadConfigText;
        // Gives back the configuration bundle (one reference, full unload).
        std::function<void(const std::string& bundlePath)> releaseConfigBundle;
        // Reads the random bundle path map file; called only when the file exists.
        std::function<void(const std::string& mapFile)> readRandomBundleMap;
        // Forces a collection of unused memory.
        std::function<void()> collect;
    };
    static void SetHooks(Hooks hooks);
    static Hooks& GetHooks();

    GameConfig();
    ~GameConfig() override;

    // The one instance (the first that woke); null until then and after it is destroyed.
    static GameConfig* instance();

    // Registers "GameConfig" with its scene fields in the component registry.
    static void Register();

    // The selected row (the first row of the table whose id equals platformTag), chosen and
    // cached on first read. Throws std::runtime_error when the table has no such row.
    PlatformData& platformData();
    // Replaces the cached row.
    void platformData(const PlatformData& row);

    // Logs "GameConfig:host() 1" and returns the row's resolved host.
    std::string host();
    // The webUrl of the instance's row ("" when there is no instance).
    std::string webUrl();
    std::string loginUrl();
    std::string serverlistUrl();
    PlatformId platformId();
    std::string strPlatformId();
    bool useSdk();
    const std::string& cachePath() const { return m_cachePath; }
    const std::string& localAssetsPath() const { return m_localAssetsPath; }

    // The selected row's preloadAppSplit / useVoice (false when there is no instance).
    static bool PreloadAppSplit();
    static bool UseVoice();

    void SetLogLevel(Logger::LogLevel level);
    void SetAllLogStatus(bool on);
    void deleteHostUrl();
    void deleteSourcesUpdateURL();
    void deleteVersionFileURL();

    // The start-up text of an id; "" when absent.
    std::string GetLanguageById(LanguageId id) const;
    std::string GetLanguageById(int id) const {
        return GetLanguageById(static_cast<LanguageId>(id));
    }
    // Always "HWKT" and "YaHei".
    std::vector<std::string> GetFonts() const;
    const LanguageConfig& currentLanguageConfig() const { return m_languageConfig; }
    const std::map<LanguageId, std::string>& languageDictionary() const { return m_language; }

    // Whether the network is usable: the telemetry's network state first ("no network" means
    // no), then the engine's internet reachability.
    static bool IsNetworkReachability();

    void RemoveQuitWait() {}

    // Name of a start-up text id ("" for an unknown value) and its inverse.
    static std::string LanguageIdName(LanguageId id);
    static std::optional<LanguageId> LanguageIdFromName(const std::string& name);
    // A row id from its name or its number in text; none when no row has it.
    static std::optional<PlatformDataEnum> PlatformTagFromJson(const nlohmann::json& value);

    // Logical path of the configuration bundle: "config/" + "config".
    static std::string ConfigBundlePath();

    // Reads the start-up text table from the bytes of "language.lua" (none: no bytes) into the
    // current config and the dictionary, as at creation.
    void ReadLanguageTable(const std::optional<std::vector<uint8_t>>& bytes);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Create();
    void ApplyLogAndAssetSwitches();
    void CheckPlatformChange();
    void FixLocalFolders();
    void ReadRandomBundleMap();
    void ReadStartupTexts();
    void LanguageFallback();
    void DeleteOverrideFile(const char* fileName, const std::string& logLine, bool withPath);

    std::optional<PlatformData> m_row;
    std::string m_cachePath;
    std::string m_localAssetsPath;
    LanguageConfig m_languageConfig;
    std::map<LanguageId, std::string> m_language;
};
