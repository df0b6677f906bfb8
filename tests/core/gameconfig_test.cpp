/*
 * Builds the game's configuration component from scene fields and checks what its creation does to
 * shared state: asset constants, log level, the stored platform tag, override files and the
 * start-up texts. Creation runs inside Make, so files, hooks, platform rows and stored values have
 * to be in place before that call. The component is a single instance, so a test that needs a new
 * one first replaces the player. Much of the state is static, and the fixture saves, resets or
 * restores it around each test. Hooks record calls that would otherwise go to the asset and Lua
 * side.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "core/AppPaths.h"
#include "core/CoreServices.h"
#include "core/GameConfig.h"
#include "core/PlatformDataAll.h"
#include "core/Util.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "support/BundleBuilder.h"
#include "support/LogCatcher.h"
#include "support/SavedAppFacts.h"
#include "support/TempDir.h"

using namespace kiln::engine;
using kiln::test::BundleBuilder;
using kiln::test::LogCatcher;
using kiln::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Four entries, one of them with an empty text. The last part of a key picks the text's id; the
// number in the middle does not matter, as another test fills NeedUpdate from
// "LanguageId/9/NeedUpdate".
const char* kLanguageScript =
    "return {\n"
    "  [\"LanguageId/1/NeedUpdate\"] = \"A new version is needed\",\n"
    "  [\"LanguageId/2/AskUpdate\"] = \"Update now?\",\n"
    "  [\"LanguageId/3/Notice\"] = \"\",\n"
    "  [\"LanguageId/11/LoadAssetToMembery\"] = \"Loading\",\n"
    "}\n";

class GameConfigTest : public ::testing::Test {
protected:
    // Platform and reachability go back as they were after each test.
    kiln::test::SavedAppFacts savedFacts;
    void SetUp() override {
        Log::SetConsoleSink(false);
        // Read before a configuration is made, because creation sets this level from the
        // component's logLevel field.
        m_level = Logger::level.load();
        // A configuration component switches the bundle loader as it wakes.
        m_useUpdate = Core::AssetMgr::useUpdate;
        PlatformDataAll::Reset();
        GameConfig::ResetSecrets();
        StartPlayer();
    }
    void TearDown() override {
        StopPlayer();
        Core::CoreServices::UninstallEngineServices();
        // Hooks capture locals of the test by reference, so they are taken off before the next
        // test.
        GameConfig::SetHooks({});
        // A test switches the engine log off as a whole, which would silence the tests after it.
        Log::SetEnabled(true);
        Logger::level = m_level;
        Core::AssetMgr::useUpdate = m_useUpdate;
        AssetConst::Reset(Core::AppPaths::Get());
        PlatformDataAll::Reset();
    }
    // A new player gets the same two folders. Bundles, override files and stored values from an
    // earlier case are still there unless the test removes them.
    void StartPlayer() {
        player =
            std::make_unique<Player>(PlayerOptions{package.Path().string(), data.Path().string()});
        Core::CoreServices::InstallEngineServices();
        Core::CoreServices::RegisterShellComponents();
    }
    // Does nothing without a player, so a test may stop it more than once and TearDown can follow
    // in any state.
    void StopPlayer() {
        if (!player) return;
        player->Shutdown();
        player.reset();
    }
    // A GameConfig built from scene fields, as a scene file makes it.
    GameConfig* Make(const nlohmann::json& fields, const std::string& name = "Config") {
        SceneObject* owner = SceneObject::Create(name);
        // Attaching hands over the fields and runs the creation, so its effects can be checked as
        // soon as Make returns. The pointer belongs to the scene object and ends with it or with
        // the player.
        return static_cast<GameConfig*>(owner->Attach(std::make_unique<GameConfig>(), &fields));
    }
    fs::path CacheFile(const std::string& name) const {
        return fs::path(AssetConst::localCacheURI) / name;
    }
    // The tests that call this look at whether the files exist, not at the address written into
    // them.
    void WriteOverrideFiles() const {
        for (const char* f : {AssetConst::file_name_hostURL, AssetConst::file_name_sourcesUpdateURL,
                              AssetConst::file_name_versionFileURL}) {
            fs::create_directories(CacheFile(f).parent_path());
            std::FILE* out = std::fopen(CacheFile(f).c_str(), "wb");
            std::fputs("http://127.0.0.1:9/", out);
            std::fclose(out);
        }
    }
    // False means that at least one of the three is gone, not that all are; the platform change
    // test uses the log lines to tell them apart.
    bool AllOverrideFilesExist() const {
        return fs::exists(CacheFile(AssetConst::file_name_hostURL)) &&
               fs::exists(CacheFile(AssetConst::file_name_sourcesUpdateURL)) &&
               fs::exists(CacheFile(AssetConst::file_name_versionFileURL));
    }
    // The root picks the copy to write: the stream folder for the one shipped in the package, the
    // cache folder for a downloaded one.
    void WriteConfigBundle(const std::string& root, const std::string& script) const {
        fs::path file =
            fs::path(root) / (GameConfig::ConfigBundlePath() + AssetConst::BUNDLE_EXTENSION);
        fs::create_directories(file.parent_path());
        BundleBuilder(GameConfig::ConfigBundlePath()).Text("language.lua", script).WriteTo(file);
    }

    TempDir package{"kiln-gc-pkg-"};
    TempDir data{"kiln-gc-data-"};
    std::unique_ptr<Player> player;
    Logger::LogLevel m_level{};
    bool m_useUpdate = false;
};

TEST_F(GameConfigTest, CreationAppliesFieldsAndFixedValues) {
    GameConfig* config = Make({{"platformTag", "tmb_pc"},
                               {"csVersion", 3},
                               {"autoLogin", true},
                               {"frameRate", 45},
                               {"xxTeaKeyStr", "k3y"},
                               {"usePCAssets", true}});
    ASSERT_EQ(GameConfig::instance(), config);
    // The scene gives 3 and true, and creation puts fixed values over both. frameRate shows the
    // usual case, where the scene's value stays.
    EXPECT_EQ(config->csVersion, 55);
    EXPECT_FALSE(config->autoLogin);
    EXPECT_EQ(config->frameRate, 45);
    // The tag was given by name. It stands for 61, and the row found under it supplies the
    // platform id and its text.
    EXPECT_EQ(config->platformTagValue, 61);
    EXPECT_EQ(config->platformData().id, PlatformDataEnum::tmb_pc);
    EXPECT_EQ(config->platformId(), PlatformId::tmb);
    EXPECT_EQ(config->strPlatformId(), "tmb");
    EXPECT_TRUE(AssetConst::usePCAssets);
    EXPECT_EQ(AssetConst::XXTeaKeyStr, "k3y");
    // A folder path with a slash at the end, while the local assets path is a URL with a scheme in
    // front.
    EXPECT_EQ(config->cachePath(), data.Path().string() + "/");
    EXPECT_EQ(config->localAssetsPath(), "file://" + package.Path().string() + "/streaming/");
    EXPECT_TRUE(config->GetSceneObject()->IsKeptAcrossLoads());
    EXPECT_EQ(config->GetFonts(), (std::vector<std::string>{"HWKT", "YaHei"}));
}

// These values hold for any scene that leaves the fields out, so changing a default changes those
// scenes too. An empty object is passed, not null.
TEST_F(GameConfigTest, DefaultsOfUnsetFields) {
    GameConfig* config = Make(nlohmann::json::object());
    EXPECT_TRUE(config->uasAppSplit);
    EXPECT_EQ(config->frameRate, 30);
    EXPECT_FLOAT_EQ(config->cameraLensRotation, -45.0f);
    EXPECT_FLOAT_EQ(config->cameraAngle, 39.0f);
    EXPECT_FLOAT_EQ(config->cameraOffsetY, 0.64f);
    EXPECT_FLOAT_EQ(config->cameraDistance, 12.0f);
    EXPECT_EQ(config->maxPlayerCount, 30);
    EXPECT_EQ(config->logLevel, Logger::LogLevel::DEBUG);
    EXPECT_TRUE(config->useLog);
    EXPECT_EQ(config->key_platformTag, "platformTag");
}

TEST_F(GameConfigTest, RowSelectedByPlatformTagAndCached) {
    // The tag may also be a number: 55 selects the row bexa_and.
    GameConfig* config = Make({{"platformTag", 55}});
    PlatformData& row = config->platformData();
    EXPECT_EQ(row.id, PlatformDataEnum::bexa_and);
    EXPECT_EQ(row.platformId, PlatformId::bexa);
    // The row comes as a reference and is looked up once, so an edit made through it shows up in
    // webUrl(), and asking again gives the same address.
    row.webUrl = "http://127.0.0.1:7/changed/";
    EXPECT_EQ(&config->platformData(), &row);
    EXPECT_EQ(config->webUrl(), "http://127.0.0.1:7/changed/");
    // A copy, so the cached row stays as it is until the setter replaces it as a whole.
    PlatformData replacement = row;
    replacement.webUrl = "http://127.0.0.1:8/";
    config->platformData(replacement);
    EXPECT_EQ(config->webUrl(), "http://127.0.0.1:8/");
}

TEST_F(GameConfigTest, PlatformTagWithoutRowIsRefused) {
    LogCatcher log;
    GameConfig* config = Make({{"platformTag", 999}});
    EXPECT_TRUE(log.Has(LogType::Error, "platformTag"));
    // The field kept its default, whose row exists.
    EXPECT_EQ(config->platformTag, PlatformDataEnum::vurkTest);

    // Built in code with a tag that has no row, creation stops with an error at the first read.
    StopPlayer();
    // The first configuration must be gone before this one is made, or the new one would count as
    // a duplicate and its creation would not run.
    StartPlayer();
    auto made = std::make_unique<GameConfig>();
    // The cast sets a value that reading the scene's fields would have refused, as the first half
    // of the test shows.
    made->platformTag = static_cast<PlatformDataEnum>(999);
    GameConfig* broken =
        static_cast<GameConfig*>(SceneObject::Create("Broken")->Attach(std::move(made), nullptr));
    // The exception raised during creation ends up in the log and does not leave Attach; reading
    // the row directly afterwards does throw to the caller.
    EXPECT_TRUE(log.Has(LogType::Exception, "no row for platformTag 999"));
    EXPECT_THROW(broken->platformData(), std::runtime_error);
}

TEST_F(GameConfigTest, HostResolutionOrderAndJoinedUrls) {
    PlatformDataAll::Find(PlatformDataEnum::vurkTest)->host("http://127.0.0.1:8080/");
    {
        LogCatcher log;
        GameConfig* config = Make({{"platformTag", "vurkTest"}});
        // No override file exists yet, so the host is the row's. The two URLs are that host with a
        // fixed path added.
        EXPECT_EQ(config->host(), "http://127.0.0.1:8080/");
        EXPECT_TRUE(log.Has("GameConfig:host() 1"));
        EXPECT_EQ(config->loginUrl(), "http://127.0.0.1:8080/user/login");
        EXPECT_EQ(config->serverlistUrl(), "http://127.0.0.1:8080/server/server_list");
    }
    // With a stored platform tag equal to the row, the override file survives creation and
    // wins over the row's host on the first read.
    StopPlayer();
    StartPlayer();
    // Drops the host set at the top before the row gets a new one. The first Make stored
    // "vurkTest" as the platform tag, and this match is what keeps the override file from being
    // deleted.
    PlatformDataAll::Reset();
    PlatformDataAll::Find(PlatformDataEnum::vurkTest)->host("http://127.0.0.1:8080");
    fs::create_directories(AssetConst::localCacheURI);
    std::FILE* out = std::fopen(CacheFile(AssetConst::file_name_hostURL).c_str(), "wb");
    // Port 9090 against 8080 in the row tells which source the host came from.
    std::fputs("http://127.0.0.1:9090/", out);
    std::fclose(out);
    GameConfig* config = Make({{"platformTag", "vurkTest"}}, "Config2");
    EXPECT_EQ(config->host(), "http://127.0.0.1:9090/");
    // Resolved once: a later change of the file is not seen.
    std::remove(CacheFile(AssetConst::file_name_hostURL).c_str());
    EXPECT_EQ(config->host(), "http://127.0.0.1:9090/");
}

TEST_F(GameConfigTest, HostWithoutTrailingSlashJoinsWithoutSeparator) {
    PlatformDataAll::Find(PlatformDataEnum::vurkTest)->host("http://127.0.0.1:8080");
    GameConfig* config = Make({{"platformTag", "vurkTest"}});
    // Host and path are put together as they are: "...:8080" and "user/login" give
    // "...:8080user/login". A host in a row therefore has to carry its own slash at the end.
    EXPECT_EQ(config->loginUrl(), "http://127.0.0.1:8080user/login");
}

TEST_F(GameConfigTest, PlatformChangeDeletesOverrideFilesAndStoresName) {
    struct Case {
        const char* stored;  // nullptr: no stored tag
        bool deletes;
    };
    // The files survive only when the stored name is exactly the row's. No stored name, another
    // name and the same name in capitals all count as a change.
    for (const Case& c : {Case{nullptr, true}, Case{"tmb_pc", true}, Case{"VURKTEST", true},
                          Case{"vurkTest", false}}) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        StopPlayer();
        StartPlayer();
        // The folders are shared between the cases, so the name stored by the one before has to go
        // first.
        Util::RemoveData("platformTag");
        if (c.stored) Util::SetString("platformTag", c.stored);
        WriteOverrideFiles();
        LogCatcher log;
        Make({{"platformTag", "vurkTest"}});
        // Deleting depends on the case, but the name is stored in all four, so the next start with
        // the same row finds a match.
        EXPECT_EQ(AllOverrideFilesExist(), !c.deletes);
        EXPECT_EQ(Util::GetString("platformTag"), "vurkTest");
        EXPECT_EQ(
            log.Has("GameConfig.deleteHostUrl() path:" + AssetConst::localCacheURI + "hostURL.txt"),
            c.deletes);
        EXPECT_EQ(log.Has("GameConfig.deleteSourcesUpdateURL()"), c.deletes);
        EXPECT_EQ(log.Has("GameConfig.deleteVersionFileURL()"), c.deletes);
        // Kept by the engine's store under the prefixed key.
        EXPECT_EQ(player->GetPreferences().GetString("MUNE__platformTag"), "vurkTest");
    }
}

TEST_F(GameConfigTest, DuplicateDestroysItselfAndTouchesNothing) {
    GameConfig* first = Make({{"platformTag", "vurkTest"},
                              {"xxTeaKeyStr", "first"},
                              {"logLevel", "DEBUG"},
                              {"isMaJiaBao", false}});
    WriteOverrideFiles();
    // A name that fits neither configuration: if the second one ran its platform step, it would
    // replace this name and delete the files just written.
    Util::SetString("platformTag", "someOtherEdition");
    const bool lz4 = AssetConst::app_stream_lz4;

    int randomMapReads = 0, textReads = 0;
    GameConfig::Hooks hooks;
    // Installed after the first creation, so any count above 0 would come from the second.
    hooks.readRandomBundleMap = [&](const std::string&) { ++randomMapReads; };
    hooks.loadConfigText = [&](const std::string&, const std::string&, bool* found) {
        ++textReads;
        *found = false;
        return std::optional<std::vector<uint8_t>>();
    };
    GameConfig::SetHooks(hooks);

    // Each field differs from the first configuration or from the default, so a creation step that
    // ran by mistake would show in one of the checks below.
    GameConfig* second = Make({{"platformTag", "tmb_pc"},
                               {"xxTeaKeyStr", "second"},
                               {"logLevel", "OFF"},
                               {"isMaJiaBao", true},
                               {"uasAppSplit", false},
                               {"useLog", false},
                               {"isRandomBundelFilePathAndName", true}},
                              "Later");
    EXPECT_EQ(GameConfig::instance(), first);
    EXPECT_EQ(Logger::level.load(), Logger::LogLevel::DEBUG);
    EXPECT_EQ(AssetConst::XXTeaKeyStr, "first");
    EXPECT_FALSE(AssetConst::IOS_Assets_MaJiaBao);
    EXPECT_EQ(AssetConst::app_stream_lz4, lz4);
    EXPECT_TRUE(Log::IsEnabled());
    EXPECT_TRUE(AllOverrideFilesExist());
    EXPECT_EQ(Util::GetString("platformTag"), "someOtherEdition");
    EXPECT_EQ(randomMapReads, 0);
    EXPECT_EQ(textReads, 0);
    // A creation that had run would have set 55.
    EXPECT_EQ(second->csVersion, 1);  // its creation never ran

    // The duplicate is destroyed in the next step, not at once, which is why its field could still
    // be read. After the step the handle must be asked, not the pointer.
    Handle<GameConfig> secondHandle = second->GetHandle<GameConfig>();
    player->Step(0.02f);
    EXPECT_FALSE(secondHandle);
    EXPECT_EQ(GameConfig::instance(), first);
}

TEST_F(GameConfigTest, AssetSwitchesCopiedIntoAssetConstants) {
    struct Case {
        bool majia;
        bool appSplit;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.majia);
        StopPlayer();
        StartPlayer();
        // Cleared in each round, so that a true left by the first case cannot pass for the result
        // of the second.
        AssetConst::app_stream_lz4 = false;
        Make({{"isMaJiaBao", c.majia}, {"uasAppSplit", c.appSplit}});
        // One scene switch drives these four constants together, independently of appSplit below.
        EXPECT_EQ(AssetConst::IOS_Assets_ChangeSize, c.majia);
        EXPECT_EQ(AssetConst::IOS_Assets_ChangeName, c.majia);
        EXPECT_EQ(AssetConst::IOS_Assets_UseXXtea, c.majia);
        EXPECT_EQ(AssetConst::IOS_Assets_MaJiaBao, c.majia);
        EXPECT_EQ(AssetConst::appSplit, c.appSplit);
        // A split package keeps the default; an unsplit one forces LZ4 streaming files.
        EXPECT_EQ(AssetConst::app_stream_lz4, !c.appSplit);
    }
}

TEST_F(GameConfigTest, LogLevelGatesLinesThroughTheEngineLog) {
    // The level may be given as a number; 3 is ERROR, which lets errors through and holds warnings
    // back. Each block has a catcher of its own, so it sees just the lines written in that block.
    GameConfig* config = Make({{"logLevel", 3}});
    EXPECT_EQ(Logger::level.load(), Logger::LogLevel::ERROR);
    {
        LogCatcher log;
        Logger::LogWarning("gc-warning-hidden");
        Logger::LogError("gc-error-shown");
        EXPECT_FALSE(log.Has("gc-warning-hidden"));
        EXPECT_TRUE(log.Has(LogType::Error, "gc-error-shown"));
    }
    config->SetLogLevel(Logger::LogLevel::DEBUG);
    EXPECT_EQ(config->logLevel, Logger::LogLevel::DEBUG);
    {
        LogCatcher log;
        Logger::LogWarning("gc-warning-shown");
        Logger::Log("gc-debug-shown");
        EXPECT_TRUE(log.Has(LogType::Warning, "gc-warning-shown"));
        EXPECT_TRUE(log.Has(LogType::Log, "gc-debug-shown"));
    }
    bool luaLog = true;
    GameConfig::Hooks hooks;
    // Starts as true and is installed after creation, so a false can come only from the call
    // below.
    hooks.setLuaLogEnabled = [&](bool on) { luaLog = on; };
    GameConfig::SetHooks(hooks);
    // One call switches three things: the component's useLog field, the engine log and, through
    // the hook, the Lua log. Even errors are dropped then, whatever the level.
    config->SetAllLogStatus(false);
    {
        LogCatcher log;
        Logger::LogError("gc-dropped");
        EXPECT_FALSE(log.Has("gc-dropped"));
    }
    EXPECT_FALSE(config->useLog);
    EXPECT_FALSE(luaLog);
    EXPECT_FALSE(Log::IsEnabled());
    config->SetAllLogStatus(true);
    EXPECT_TRUE(Log::IsEnabled());
}

TEST_F(GameConfigTest, StartupTextsFromTheConfigurationBundle) {
    WriteConfigBundle(AssetConst::localStreamURI, kLanguageScript);
    // Gives the row a URL that can be recognised in the warning checked at the end.
    PlatformDataAll::Find(PlatformDataEnum::vurkTest)->versionUrl = "http://127.0.0.1:1/v/";
    LogCatcher log;
    GameConfig* config = Make(nlohmann::json::object());
    EXPECT_EQ(config->GetLanguageById(LanguageId::NeedUpdate), "A new version is needed");
    EXPECT_EQ(config->GetLanguageById(LanguageId::AskUpdate), "Update now?");
    EXPECT_EQ(config->GetLanguageById(LanguageId::LoadAssetToMembery), "Loading");
    EXPECT_EQ(config->GetLanguageById(LanguageId::Notice), "");    // empty text
    EXPECT_EQ(config->GetLanguageById(LanguageId::ExitGame), "");  // not in the script
    // An entry with an empty text and a missing entry both read as "", so the number of entries is
    // what shows that Notice was stored and ExitGame was not.
    EXPECT_EQ(config->currentLanguageConfig().datas.size(), 4u);
    EXPECT_TRUE(log.Has(LogType::Warning, "versionUrl=http://127.0.0.1:1/v/,webUrl="));
}

TEST_F(GameConfigTest, DownloadCacheCopyOfTheBundleWins) {
    WriteConfigBundle(AssetConst::localStreamURI, kLanguageScript);
    // Found in the cache folder, this bundle replaces the packaged one and is not merged with it:
    // AskUpdate stands in the packaged script and still comes back empty. The text before the
    // brace, "t =" here and "return" there, makes no difference.
    WriteConfigBundle(AssetConst::localCacheURI,
                      "t = { [\"LanguageId/9/NeedUpdate\"] = \"updated\", }");
    GameConfig* config = Make(nlohmann::json::object());
    EXPECT_EQ(config->GetLanguageById(LanguageId::NeedUpdate), "updated");
    EXPECT_EQ(config->GetLanguageById(LanguageId::AskUpdate), "");
}

TEST_F(GameConfigTest, StartupTextFallbacks) {
    struct Case {
        const char* name;
        const char* script;  // nullptr: no bundle
        bool localAssets;
        const char* error;  // expected logged line
    };
    // The first two rows share one setup and check two lines it logs. In the third a bundle exists
    // but is not used, because local assets are switched on. The last key has two parts where
    // three are needed.
    const Case cases[] = {
        {"no bundle", nullptr, false, "更新前加载的cfgAB资源为空！"},
        {"no bundle, text error", nullptr, false, "更新前获取language出错:Config/language"},
        {"local assets", kLanguageScript, true, "更新前获取language出错:Config/language"},
        {"no LanguageId", "return { a = \"b\" }", false, "LanguageId 字段未在 language中找到"},
        {"malformed key", "[\"LanguageId/Notice\"] = \"x\",", false, "malformed entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopPlayer();
        // The package folder outlives the player, so the bundle of the case before would still be
        // found.
        fs::remove_all(package.Path() / "streaming");
        StartPlayer();
        if (c.script) WriteConfigBundle(AssetConst::localStreamURI, c.script);
        LogCatcher log;
        GameConfig* config = Make({{"useLocalAssets", c.localAssets}});
        EXPECT_TRUE(log.Has(c.error));
        EXPECT_EQ(config->GetLanguageById(LanguageId::LoadAssetToMembery), "not find tip ");
        EXPECT_EQ(config->GetLanguageById(LanguageId::NeedUpdate), "");
        EXPECT_EQ(config->languageDictionary().size(), 1u);
        EXPECT_EQ(config->currentLanguageConfig().fonts,
                  (std::vector<std::string>{"HWKT", "YaHei"}));
    }
}

TEST_F(GameConfigTest, BundleWithoutTheScriptFallsBack) {
    fs::path file = fs::path(AssetConst::localStreamURI) /
                    (GameConfig::ConfigBundlePath() + AssetConst::BUNDLE_EXTENSION);
    fs::create_directories(file.parent_path());
    // The bundle can be loaded but has no language.lua in it. So the line about an empty bundle
    // must be absent, while the one about the text must be there.
    BundleBuilder(GameConfig::ConfigBundlePath()).Text("other.lua", "x").WriteTo(file);
    LogCatcher log;
    GameConfig* config = Make(nlohmann::json::object());
    EXPECT_FALSE(log.Has("更新前加载的cfgAB资源为空！"));
    EXPECT_TRUE(log.Has("更新前获取language出错:Config/language"));
    EXPECT_EQ(config->GetLanguageById(LanguageId::LoadAssetToMembery), "not find tip ");
}

TEST_F(GameConfigTest, DuplicateLanguageIdStopsFillingWithoutClosingWarning) {
    const std::string script =
        "{ [\"LanguageId/1/NeedUpdate\"] = \"one\",\n"
        "  [\"LanguageId/2/NeedUpdate\"] = \"again\",\n"
        "  [\"LanguageId/3/Notice\"] = \"three\", }";
    WriteConfigBundle(AssetConst::localStreamURI, script);
    LogCatcher log;
    GameConfig* config = Make(nlohmann::json::object());
    // The first text for an id is kept. The second one stops the filling, so the valid Notice
    // entry behind it is not read, and the closing line with the URLs, logged after a complete
    // fill, is missing.
    EXPECT_EQ(config->GetLanguageById(LanguageId::NeedUpdate), "one");
    EXPECT_EQ(config->GetLanguageById(LanguageId::Notice), "");
    EXPECT_TRUE(log.Has(LogType::Error, "duplicate LanguageId NeedUpdate"));
    EXPECT_FALSE(log.Has("versionUrl="));
}

TEST_F(GameConfigTest, SingleEntryScriptAndUnterminatedEntry) {
    // One entry reads as a table of size 1; "LanguageId" with no quote after it fills nothing.
    GameConfig* config = Make({{"useLocalAssets", true}});
    // Empty input must be taken without an exception; its result is not looked at.
    config->ReadLanguageTable(std::vector<uint8_t>{});
    const std::string one = "[\"LanguageId/x/Error\"] = \"bad\"";
    // The entry has no braces around it and is still found.
    config->ReadLanguageTable(std::vector<uint8_t>(one.begin(), one.end()));
    EXPECT_EQ(config->GetLanguageById(LanguageId::Error), "bad");
    const std::string bare = "LanguageId only";
    config->ReadLanguageTable(std::vector<uint8_t>(bare.begin(), bare.end()));
    // A read replaces the earlier table even when it finds no entry: the text stored a moment ago
    // is gone, while the fonts are still there.
    EXPECT_TRUE(config->languageDictionary().empty());
    EXPECT_EQ(config->GetFonts().size(), 2u);
}

TEST_F(GameConfigTest, LocalAssetsSwitchesBundleUpdateOffAndPrintSwitchIsCopied) {
    std::vector<bool> updates, prints;
    GameConfig::Hooks hooks;
    hooks.setAssetUpdate = [&](bool on) { updates.push_back(on); };
    hooks.setPrintUseAssets = [&](bool on) { prints.push_back(on); };
    // Has to come before Make, since both switches are passed on during creation.
    GameConfig::SetHooks(hooks);
    Make({{"useLocalAssets", true}, {"printUseAssets", true}});
    // The bundle update gets the opposite of useLocalAssets, the print switch its field unchanged.
    // Comparing whole lists also shows that each hook ran exactly once.
    EXPECT_EQ(updates, std::vector<bool>{false});
    EXPECT_EQ(prints, std::vector<bool>{true});
}

TEST_F(GameConfigTest, RandomBundleMapReadOnlyWhenUsedAndPresent) {
    std::vector<std::string> reads;
    GameConfig::Hooks hooks;
    hooks.readRandomBundleMap = [&](const std::string& file) { reads.push_back(file); };
    GameConfig::SetHooks(hooks);
    const std::string map = AssetConst::localStreamURI + AssetConst::RandomBundelMapFileName;
    {
        LogCatcher log;
        // Wanted but not there: the map is not read, a line is logged and creation goes on.
        Make({{"isRandomBundelFilePathAndName", true}});
        EXPECT_TRUE(reads.empty());
        EXPECT_TRUE(log.Has("random bundle path map not found"));
    }
    StopPlayer();
    StartPlayer();
    fs::create_directories(fs::path(map).parent_path());
    std::FILE* out = std::fopen(map.c_str(), "wb");
    std::fputs("map", out);
    std::fclose(out);
    // The file exists from here on, so the switch alone decides whether it is read.
    Make({{"isRandomBundelFilePathAndName", false}});
    EXPECT_TRUE(reads.empty());
    StopPlayer();
    StartPlayer();
    Make({{"isRandomBundelFilePathAndName", true}});
    // One entry after three configurations: the map is read when it is both wanted and present,
    // and the hook gets its full path.
    EXPECT_EQ(reads, std::vector<std::string>{map});
}

TEST_F(GameConfigTest, LocalAssetsPathByPlatform) {
    struct Case {
        RuntimePlatform platform;
        std::string prefix, suffix;
    };
    const std::string pkg = package.Path().string();
    // The package folder is the same in all rows; scheme and inner folder change with the
    // platform. On Android the path points into an archive, hence "jar:" and the "!" before the
    // inner folder.
    const Case cases[] = {
        {RuntimePlatform::Android, "jar:file://" + pkg, "!/assets/"},
        {RuntimePlatform::IPhonePlayer, "file://" + pkg, "/Raw/"},
        {RuntimePlatform::WindowsPlayer, "file:///" + pkg, "/StreamingAssets/"},
        {RuntimePlatform::LinuxPlayer, "file://" + pkg, "/streaming/"},
    };
    for (const Case& c : cases) {
        StopPlayer();
        StartPlayer();
        Application::SetPlatform(c.platform);
        // StartPlayer installed the services before the platform was changed, so they are
        // installed again before the configuration is made.
        Core::CoreServices::InstallEngineServices();
        GameConfig* config = Make(nlohmann::json::object());
        EXPECT_EQ(config->localAssetsPath(), c.prefix + c.suffix);
    }
}

TEST_F(GameConfigTest, NetworkReachability) {
    // The warnings show at the default level of a debug build but not of a release build
    // (ERROR), so the level is set here; the fixture puts it back.
    Logger::level = Logger::LogLevel::INFO;
    struct Case {
        NetworkReachability reach;
        bool expected;
        const char* line;
    };
    // Both kinds of connection give true and differ in the logged line. The blanks at the end of
    // two of the lines belong to the searched text.
    for (const Case& c :
         {Case{NetworkReachability::ReachableViaCarrierDataNetwork, true, "cur is move net"},
          Case{NetworkReachability::ReachableViaLocalAreaNetwork, true, "cur is wifi "},
          Case{NetworkReachability::NotReachable, false, "cur is not have net "}}) {
        Application::SetInternetReachability(c.reach);
        LogCatcher log;
        // A static call that needs no configuration, and none is made in this test.
        EXPECT_EQ(GameConfig::IsNetworkReachability(), c.expected);
        EXPECT_TRUE(log.Has(LogType::Warning, "IsNetworkReachability state "));
        EXPECT_TRUE(log.Has(LogType::Warning, c.line));
    }
}

TEST_F(GameConfigTest, StaticRowQueriesWithoutInstance) {
    EXPECT_EQ(GameConfig::instance(), nullptr);
    // Without a configuration these two answer false and do not fail; with one they pass on the
    // values of its row.
    EXPECT_FALSE(GameConfig::PreloadAppSplit());
    EXPECT_FALSE(GameConfig::UseVoice());
    GameConfig* config = Make({{"platformTag", "vurkTest"}});
    EXPECT_EQ(GameConfig::UseVoice(), config->platformData().useVoice);
    EXPECT_EQ(GameConfig::PreloadAppSplit(), config->platformData().preloadAppSplit);
    // Destroyed at once, without a step, so the static pointer must be empty on the next line.
    config->GetSceneObject()->DestroyNow();
    EXPECT_EQ(GameConfig::instance(), nullptr);
}

TEST_F(GameConfigTest, SecretsFromTheSettingsFileAndNeverLogged) {
    // Before the settings file is read there is already a built-in value of the same length as the
    // two test values, 26 letters and 6 digits.
    EXPECT_EQ(GameConfig::clientSecret.size(), 32u);
    const std::string client = "abcdefghijklmnopqrstuvwxyz012345";
    const std::string server = "ABCDEFGHIJKLMNOPQRSTUVWXYZ987654";
    package.Write("settings/secrets.json",
                  nlohmann::json{{"clientSecret", client}, {"serverSecret", server}}.dump());
    LogCatcher log;
    EXPECT_TRUE(Core::CoreServices::LoadPackageSettings(package.Path().string()));
    EXPECT_EQ(GameConfig::clientSecret, client);
    EXPECT_EQ(GameConfig::serverSecret, server);

    // A bad value is refused as a whole and not echoed.
    package.Write(
        "settings/secrets.json",
        nlohmann::json{{"clientSecret", "short-secret-value"}, {"serverSecret", client}}.dump());
    // The new server value alone would be acceptable, but the short client value spoils the file,
    // so both earlier values stay.
    EXPECT_FALSE(GameConfig::LoadSecrets(package.Path().string()));
    EXPECT_EQ(GameConfig::clientSecret, client);
    EXPECT_EQ(GameConfig::serverSecret, server);
    Make(nlohmann::json::object());
    // The catcher has been listening since before the first load, so this covers both loads and
    // the creation just above, and the refused value as well as the accepted ones.
    for (auto& line : log.lines) {
        EXPECT_EQ(line.message.find(client), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find(server), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("short-secret-value"), std::string::npos) << line.message;
    }
}

}  // namespace
