#include "core/GameConfig.h"

#include <array>
#include <cctype>
#include <stdexcept>

#include "assets/AssetConst.h"
#include "core/AppPaths.h"
#include "core/FileTool.h"
#include "core/PlatformDataAll.h"
#include "core/Util.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ValueJson.h"
#include "engine/bundle/BundleReader.h"
#include "platform/LogHelp.h"

namespace {

GameConfig*& Instance() {
    static GameConfig* instance = nullptr;
    return instance;
}

constexpr std::array<const char*, 22> kLanguageIdNames = {"",
                                                          "NeedUpdate",
                                                          "AskUpdate",
                                                          "Notice",
                                                          "SuggestDownload",
                                                          "Reconnet",
                                                          "OldVersionNeedUpdate",
                                                          "CheckUpdate",
                                                          "CheckDownload",
                                                          "CheckRealease",
                                                          "CheckApkRealeas",
                                                          "LoadAssetToMembery",
                                                          "UpdateFinish",
                                                          "Error",
                                                          "NotEnough",
                                                          "LoadConfigFaild",
                                                          "ExitGame",
                                                          "ExitGameHint",
                                                          "CheckApkRealeas1",
                                                          "CheckApkRealeas2",
                                                          "CheckApkRealeas3",
                                                          "LoadAppBreakUpk"};

void EngineLog(const std::string& line) {
    Logger::WriteEngineLog(Logger::LogType::Log, line);
}

bool IsSecretText(const std::string& s) {
    if (s.size() != 32) return false;
    for (unsigned char c : s)
        if (!std::isalnum(c)) return false;
    return true;
}

std::vector<std::string> SplitAll(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        auto pos = text.find(sep, start);
        if (pos == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

// Default reader of the configuration bundle: the engine's bundle file in the download cache
// when an update placed one there, else the installed streaming file.
std::optional<std::vector<uint8_t>> ReadConfigBundleText(const std::string& bundlePath,
                                                         const std::string& assetName,
                                                         bool* bundleFound) {
    *bundleFound = false;
    const std::string ext = AssetConst::BUNDLE_EXTENSION;
    for (const std::string& file : {AssetConst::localCacheURI + bundlePath + ext,
                                    AssetConst::localStreamURI + bundlePath + ext}) {
        if (!Core::FileTool::IsExistFile(file)) continue;
        auto reader = kiln::engine::BundleReader::OpenFile(file);
        if (!reader) {
            Logger::LogError("GameConfig: cannot open the configuration bundle " + file + ": " +
                             reader.Error());
            continue;
        }
        *bundleFound = true;
        if (!reader->FindAsset(assetName)) return std::nullopt;
        auto text = reader->ReadText(assetName);
        if (!text) {
            Logger::LogError("GameConfig: cannot read " + assetName + " from " + file + ": " +
                             text.Error());
            return std::nullopt;
        }
        return std::move(text->bytes);
    }
    return std::nullopt;
}

}  // namespace

// --- JSON forms of the language records -------------------------------------------------

void to_json(nlohmann::json& j, const LanguageData& d) {
    j = {{"id", static_cast<int>(d.id)}, {"value", d.value}};
}
void from_json(const nlohmann::json& j, LanguageData& d) {
    d.id = static_cast<LanguageId>(j.at("id").get<int>());
    d.value = j.value("value", std::string());
}
void to_json(nlohmann::json& j, const LanguageConfig& c) {
    j = {{"language", static_cast<int>(c.language)}, {"datas", c.datas}, {"fonts", c.fonts}};
}
void from_json(const nlohmann::json& j, LanguageConfig& c) {
    c.language = static_cast<Language>(j.value("language", 1));
    c.datas = j.value("datas", std::vector<LanguageData>());
    c.fonts = j.value("fonts", std::vector<std::string>());
}
void to_json(nlohmann::json& j, const LanguageConfigs& c) {
    j = {{"tpls", c.tpls}};
}
void from_json(const nlohmann::json& j, LanguageConfigs& c) {
    c.tpls = j.value("tpls", std::vector<LanguageConfig>());
}

// --- secrets ------------------------------------------------------------------------------

std::string GameConfig::clientSecret = GameConfig::kDefaultClientSecret;
std::string GameConfig::serverSecret = GameConfig::kDefaultServerSecret;

bool GameConfig::LoadSecrets(const std::string& packageDir) {
    const std::string file = packageDir + "/settings/secrets.json";
    if (!Core::FileTool::IsExistFile(file)) return true;
    auto text = Core::FileTool::ReadAllText(file);
    if (!text) return false;
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        Logger::LogError("GameConfig:LoadSecrets() malformed settings file " + file);
        return false;
    }
    std::string client = clientSecret, server = serverSecret;
    for (auto& [key, value] : j.items()) {
        std::string* target = key == "clientSecret"   ? &client
                              : key == "serverSecret" ? &server
                                                      : nullptr;
        if (!target) {
            Logger::LogError("GameConfig:LoadSecrets() unknown field " + key + " in " + file);
            return false;
        }
        if (!value.is_string() || !IsSecretText(value.get<std::string>())) {
            Logger::LogError("GameConfig:LoadSecrets() " + key +
                             " is not 32 letters and digits in " + file);
            return false;
        }
        *target = value.get<std::string>();
    }
    clientSecret = client;
    serverSecret = server;
    return true;
}

void GameConfig::ResetSecrets() {
    clientSecret = kDefaultClientSecret;
    serverSecret = kDefaultServerSecret;
}

// --- hooks ------------------------------------------------------------------------------

GameConfig::Hooks& GameConfig::GetHooks() {
    static Hooks hooks;
    return hooks;
}

void GameConfig::SetHooks(Hooks hooks) {
    GetHooks() = std::move(hooks);
}

// --- life cycle ---------------------------------------------------------------------------

GameConfig::GameConfig() = default;

GameConfig::~GameConfig() {
    if (Instance() == this) Instance() = nullptr;
}

GameConfig* GameConfig::instance() {
    return Instance();
}

void GameConfig::OnDestroy() {
    if (Instance() == this) Instance() = nullptr;
}

void GameConfig::Awake() {
    // A later copy destroys itself and touches nothing: the global state stays the first's.
    if (Instance() && Instance() != this) {
        Logger::LogWarning("GameConfig: a second GameConfig on " + GetName() + " destroys itself");
        kiln::engine::Object::Destroy(this);
        return;
    }
    Instance() = this;
    if (auto* owner = GetSceneObject()) owner->KeepAcrossLoads();
    Create();
}

void GameConfig::Create() {
    // 1.
    csVersion = 55;
    autoLogin = false;
    platformTagValue = static_cast<int32_t>(platformTag);
    // 2.
    Logger::level = logLevel;
    // 3.
    if (auto& hook = GetHooks().setAssetUpdate) hook(!useLocalAssets);
    // 4. The first reads select the row and resolve its host.
    PlatformData& row = platformData();
    Logger::LogWarning("GameConfig host:" + row.host());
    Logger::LogWarning("GameConfig platformId:" + PlatformData::PlatformIdName(row.platformId) +
                       ",platformTag:" + PlatformData::IdName(row.id));
    Logger::LogWarning(std::string("GameConfig useSdk:") + (row.useSdk ? "True" : "False"));
    Logger::LogWarning("GameConfig versionUrl:" + row.versionUrl + ",webUrl:" + row.webUrl);
    // 5. and 6.
    ApplyLogAndAssetSwitches();
    // 7.
    CheckPlatformChange();
    // 8.
    SetAllLogStatus(useLog);
    // 9.
    if (auto& hook = GetHooks().setPrintUseAssets) hook(printUseAssets);
    // 10.
    FixLocalFolders();
    // 11.
    if (isRandomBundelFilePathAndName) ReadRandomBundleMap();
    // 12.
    ReadStartupTexts();
}

void GameConfig::ApplyLogAndAssetSwitches() {
    AssetConst::usePCAssets = usePCAssets;
    AssetConst::appSplit = uasAppSplit;
    if (!uasAppSplit) AssetConst::app_stream_lz4 = true;
    AssetConst::IOS_Assets_ChangeSize = isMaJiaBao;
    AssetConst::IOS_Assets_ChangeName = isMaJiaBao;
    AssetConst::IOS_Assets_UseXXtea = isMaJiaBao;
    AssetConst::IOS_Assets_MaJiaBao = isMaJiaBao;
    AssetConst::XXTeaKeyStr = xxTeaKeyStr;
    EngineLog(std::string("GameConfig useLog:") + (useLog ? "True" : "False") +
              ",persistentDataPath:" + Core::AppPaths::Get().persistentDataPath);
}

void GameConfig::CheckPlatformChange() {
    const std::string stored = Util::GetString(key_platformTag);
    const std::string name = PlatformData::IdName(platformData().id);
    if (stored == name) return;
    EngineLog("GameConfig: platformTag changed from \"" + stored + "\" to \"" + name +
              "\", old configuration deleted");
    deleteHostUrl();
    deleteSourcesUpdateURL();
    deleteVersionFileURL();
    Util::SetString(key_platformTag, name);
}

void GameConfig::FixLocalFolders() {
    const Core::AppPaths paths = Core::AppPaths::Get();
    m_cachePath = paths.persistentDataPath + "/";
    // On the Linux player the installed streaming folder is the engine's own (it is not below
    // the data path), and its absolute path already begins with '/'.
    if (paths.platform == Core::RuntimePlatform::LinuxPlayer &&
        !paths.streamingAssetsPath.empty() && paths.streamingAssetsPath.front() == '/')
        m_localAssetsPath = "file://" + paths.streamingAssetsPath + "/";
    else
        m_localAssetsPath = paths.LocalAssetsPath();
}

void GameConfig::ReadRandomBundleMap() {
    const std::string file = AssetConst::localStreamURI + AssetConst::RandomBundelMapFileName;
    if (!Core::FileTool::IsExistFile(file)) {
        Logger::LogWarning("GameConfig: random bundle path map not found, skipped: " + file);
        return;
    }
    if (auto& hook = GetHooks().readRandomBundleMap)
        hook(file);
    else
        Logger::LogWarning("GameConfig: no reader for the random bundle path map, skipped: " +
                           file);
}

// --- start-up texts -----------------------------------------------------------------------

std::string GameConfig::ConfigBundlePath() {
    return AssetConst::GetAssetDir(AssetType::cfg) + "config";
}

void GameConfig::ReadStartupTexts() {
    std::optional<std::vector<uint8_t>> bytes;
    // The configuration bundle is read only while the bundle loader updates (step 3 sets the
    // switch; the running shell may keep it on for a package that carries its content).
    auto& isUpdating = GetHooks().isAssetUpdate;
    if (isUpdating ? isUpdating() : !useLocalAssets) {
        bool bundleFound = false;
        auto& hook = GetHooks().loadConfigText;
        bytes = hook ? hook(ConfigBundlePath(), "language.lua", &bundleFound)
                     : ReadConfigBundleText(ConfigBundlePath(), "language.lua", &bundleFound);
        if (!bundleFound) Logger::LogError("更新前加载的cfgAB资源为空！");
    }
    ReadLanguageTable(bytes);
}

void GameConfig::LanguageFallback() {
    m_languageConfig = LanguageConfig{};
    m_languageConfig.fonts = {"HWKT", "YaHei"};
    m_language.clear();
    m_language[LanguageId::LoadAssetToMembery] = "not find tip ";
    if (auto& hook = GetHooks().releaseConfigBundle) hook(ConfigBundlePath());
}

void GameConfig::ReadLanguageTable(const std::optional<std::vector<uint8_t>>& bytes) {
    m_language.clear();
    if (!bytes) {
        Logger::LogError(std::string("更新前获取language出错:") + "Config/language");
        LanguageFallback();
        return;
    }
    const std::string text(bytes->begin(), bytes->end());
    const auto start = text.find("LanguageId");
    if (start == std::string::npos) {
        Logger::LogWarning("LanguageId 字段未在 language中找到");
        LanguageFallback();
        return;
    }
    const std::vector<std::string> tokens = SplitAll(text.substr(start), '"');
    const size_t n = tokens.size();
    auto isKey = [&](size_t i) { return tokens[i].find("LanguageId") != std::string::npos; };

    size_t count = 0;
    for (size_t i = 0; i + 1 < n; i += 4) {
        if (!isKey(i)) break;
        ++count;
    }
    const size_t size = count < 2 ? 1 : count;

    LanguageConfig config;
    config.fonts = {"HWKT", "YaHei"};
    for (size_t k = 0; k + 1 < n && config.datas.size() < size; ++k) {
        if (k % 4 != 0 || !isKey(k)) continue;
        const auto pieces = SplitAll(tokens[k], '/');
        std::optional<LanguageId> id;
        if (pieces.size() >= 3) id = LanguageIdFromName(pieces[2]);
        if (!id || k + 2 >= n) {
            Logger::LogError("GameConfig: malformed entry in language.lua: " + tokens[k]);
            LanguageFallback();
            return;
        }
        config.datas.push_back({*id, tokens[k + 2]});
    }

    m_languageConfig = config;
    if (auto& hook = GetHooks().releaseConfigBundle) hook(ConfigBundlePath());
    if (auto& hook = GetHooks().collect) hook();
    for (const auto& entry : m_languageConfig.datas) {
        if (!m_language.emplace(entry.id, entry.value).second) {
            Logger::LogError("GameConfig: duplicate LanguageId " + LanguageIdName(entry.id) +
                             " in language.lua");
            return;
        }
    }
    Logger::LogWarning("versionUrl={0},webUrl={1}",
                       {platformData().versionUrl, platformData().webUrl});
}

std::string GameConfig::GetLanguageById(LanguageId id) const {
    auto it = m_language.find(id);
    return it == m_language.end() ? std::string() : it->second;
}

std::vector<std::string> GameConfig::GetFonts() const {
    return {"HWKT", "YaHei"};
}

std::string GameConfig::LanguageIdName(LanguageId id) {
    const int v = static_cast<int>(id);
    if (v < 1 || v >= static_cast<int>(kLanguageIdNames.size())) return {};
    return kLanguageIdNames[v];
}

std::optional<LanguageId> GameConfig::LanguageIdFromName(const std::string& name) {
    for (size_t i = 1; i < kLanguageIdNames.size(); ++i)
        if (name == kLanguageIdNames[i]) return static_cast<LanguageId>(i);
    return std::nullopt;
}

// --- row and addresses --------------------------------------------------------------------

PlatformData& GameConfig::platformData() {
    if (m_row) return *m_row;
    PlatformData* found = PlatformDataAll::Find(platformTag);
    if (!found)
        throw std::runtime_error("GameConfig: the platform table has no row for platformTag " +
                                 std::to_string(static_cast<int>(platformTag)));
    m_row = *found;
    if (!PlatformData::urlOrIpKey.empty()) {
        // The build carries no URL key, so rows are never enciphered; a key set without the
        // decipher would hand out unusable addresses, so it is refused loudly.
        Logger::LogError("GameConfig: enciphered row addresses are not supported in this build");
    }
    return *m_row;
}

void GameConfig::platformData(const PlatformData& row) {
    m_row = row;
}

std::string GameConfig::host() {
    EngineLog("GameConfig:host() 1");
    return platformData().host();
}

std::string GameConfig::webUrl() {
    GameConfig* self = instance();
    return self ? self->platformData().webUrl : std::string();
}

std::string GameConfig::loginUrl() {
    return platformData().host() + "user/login";
}

std::string GameConfig::serverlistUrl() {
    return platformData().host() + "server/server_list";
}

PlatformId GameConfig::platformId() {
    return platformData().platformId;
}

std::string GameConfig::strPlatformId() {
    return PlatformData::PlatformIdName(platformData().platformId);
}

bool GameConfig::useSdk() {
    return platformData().useSdk;
}

bool GameConfig::PreloadAppSplit() {
    GameConfig* self = instance();
    return self && self->platformData().preloadAppSplit;
}

bool GameConfig::UseVoice() {
    GameConfig* self = instance();
    return self && self->platformData().useVoice;
}

// --- log switches and override files ------------------------------------------------------

void GameConfig::SetLogLevel(Logger::LogLevel level) {
    logLevel = level;
    Logger::level = level;
}

void GameConfig::SetAllLogStatus(bool on) {
    useLog = on;
    if (auto& hook = GetHooks().setLuaLogEnabled) hook(on);
    kiln::engine::Log::SetEnabled(on);
}

void GameConfig::DeleteOverrideFile(const char* fileName, const std::string& logLine,
                                    bool withPath) {
    const std::string path = AssetConst::localCacheURI + fileName;
    EngineLog(withPath ? logLine + path : logLine);
    if (Core::FileTool::IsExistFile(path)) Core::FileTool::DeleteFile(path);
}

void GameConfig::deleteHostUrl() {
    DeleteOverrideFile(AssetConst::file_name_hostURL, "GameConfig.deleteHostUrl() path:", true);
}

void GameConfig::deleteSourcesUpdateURL() {
    DeleteOverrideFile(AssetConst::file_name_sourcesUpdateURL,
                       "GameConfig.deleteSourcesUpdateURL()", false);
}

void GameConfig::deleteVersionFileURL() {
    DeleteOverrideFile(AssetConst::file_name_versionFileURL, "GameConfig.deleteVersionFileURL()",
                       false);
}

// --- network ------------------------------------------------------------------------------

bool GameConfig::IsNetworkReachability() {
    LogHelp* telemetry = LogHelp::instance();
    const std::string state = telemetry ? telemetry->GetNetworkState() : std::string();
    Logger::LogWarning("IsNetworkReachability state " + state);
    if (state == "no network") return false;
    using kiln::engine::NetworkReachability;
    switch (kiln::engine::Application::InternetReachability()) {
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            Logger::LogWarning("cur is move net");
            return true;
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            Logger::LogWarning("cur is wifi ");
            return true;
        default:
            Logger::LogWarning("cur is not have net ");
            return false;
    }
}

// --- registration -------------------------------------------------------------------------

std::optional<PlatformDataEnum> GameConfig::PlatformTagFromJson(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        const int id = value.get<int>();
        if (PlatformDataAll::Find(id)) return static_cast<PlatformDataEnum>(id);
        return std::nullopt;
    }
    if (value.is_string()) {
        const std::string name = value.get<std::string>();
        if (name == "bexa_token") return PlatformDataEnum::bexa_token;
        for (const PlatformData& row : PlatformDataAll::all())
            if (PlatformData::IdName(row.id) == name) return row.id;
    }
    return std::nullopt;
}

namespace {

Logger::LogLevel LogLevelFromJson(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        const int n = v.get<int>();
        if (n >= 1 && n <= 5) return static_cast<Logger::LogLevel>(n);
    } else if (v.is_string()) {
        static const std::pair<const char*, Logger::LogLevel> names[] = {
            {"OFF", Logger::LogLevel::OFF},
            {"FATAL", Logger::LogLevel::FATAL},
            {"ERROR", Logger::LogLevel::ERROR},
            {"INFO", Logger::LogLevel::INFO},
            {"DEBUG", Logger::LogLevel::DEBUG}};
        for (auto& [name, level] : names)
            if (v.get<std::string>() == name) return level;
    }
    throw std::invalid_argument("logLevel must be 1..5 or OFF, FATAL, ERROR, INFO, DEBUG");
}

}  // namespace

void GameConfig::Register() {
    using kiln::engine::ComponentRegistry;
    ComponentRegistry::Register<GameConfig>("GameConfig")
        .Field("debugFlg", &GameConfig::debugFlg)
        .Field("useLocalAssets", &GameConfig::useLocalAssets)
        .Field("uasAppSplit", &GameConfig::uasAppSplit)
        .Field("usePCAssets", &GameConfig::usePCAssets)
        .Field("useChangeSize", &GameConfig::useChangeSize)
        .Field("useChangeName", &GameConfig::useChangeName)
        .Field("useXXtea", &GameConfig::useXXtea)
        .Field("xxTeaKeyStr", &GameConfig::xxTeaKeyStr)
        .Field("isMaJiaBao", &GameConfig::isMaJiaBao)
        .Field("isChangeBundlePathAndName", &GameConfig::isChangeBundlePathAndName)
        .Field("isRandomBundelFilePathAndName", &GameConfig::isRandomBundelFilePathAndName)
        .Field("isLoadAppBreakUpk", &GameConfig::isLoadAppBreakUpk)
        .Field("simulatePurchaseSuccess", &GameConfig::simulatePurchaseSuccess)
        .Field("privacyHost", &GameConfig::privacyHost)
        .Field("uiSize", &GameConfig::uiSize)
        .Field("frameRate", &GameConfig::frameRate)
        .Field("csVersion", &GameConfig::csVersion)
        .Field("cameraLensRotation", &GameConfig::cameraLensRotation)
        .Field("cameraAngle", &GameConfig::cameraAngle)
        .Field("cameraOffsetY", &GameConfig::cameraOffsetY)
        .Field("cameraDistance", &GameConfig::cameraDistance)
        .Field("maxPlayerCount", &GameConfig::maxPlayerCount)
        .Field("useLight", &GameConfig::useLight)
        .Field(
            "logLevel",
            [](GameConfig& c, const nlohmann::json& v) { c.logLevel = LogLevelFromJson(v); },
            [](const GameConfig& c) { return nlohmann::json(static_cast<int>(c.logLevel)); })
        .Field("useLog", &GameConfig::useLog)
        .Field("useSdkToken", &GameConfig::useSdkToken)
        .Field("autoLogin", &GameConfig::autoLogin)
        .Field("printUseAssets", &GameConfig::printUseAssets)
        .Field("gameID", &GameConfig::gameID)
        .Field("languageConfig", &GameConfig::languageConfig)
        .Field(
            "platformTag",
            [](GameConfig& c, const nlohmann::json& v) {
                auto tag = PlatformTagFromJson(v);
                if (!tag)
                    throw std::invalid_argument("platformTag " + v.dump() +
                                                " names no row of the platform table");
                c.platformTag = *tag;
            },
            [](const GameConfig& c) { return nlohmann::json(static_cast<int>(c.platformTag)); })
        .Field("key_platformTag", &GameConfig::key_platformTag);
}
