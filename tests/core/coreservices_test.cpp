/*
 * Checks that the core services work through a real player: log lines, preferences, paths,
 * reachability, file and web reads and the LZMA codec. The fixture starts a player over two
 * temporary folders and then installs the engine services, and each test body runs between that
 * and their removal. Much of the state involved is process-wide, such as the logger level, the
 * platform and the bundle loader switch, so it is saved and put back around each test. A test may
 * call Stop and Start itself to reopen the player over the same folders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "core/AppPaths.h"
#include "core/CoreServices.h"
#include "core/FileTool.h"
#include "core/GameConfig.h"
#include "core/Logger.h"
#include "core/Threader.h"
#include "core/Util.h"
#include "engine/Application.h"
#include "engine/GC.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "support/LogCatcher.h"
#include "support/NginxServer.h"
#include "support/SavedAppFacts.h"
#include "support/TempDir.h"
#include "update/UpdateLog.h"

using namespace kiln::engine;
using kiln::test::LogCatcher;
using kiln::test::NginxServer;
using kiln::test::TempDir;
namespace fs = std::filesystem;

namespace {

class CoreServicesTest : public ::testing::Test {
protected:
    // Platform and reachability go back as they were after each test.
    kiln::test::SavedAppFacts savedFacts;
    void SetUp() override {
        Log::SetConsoleSink(false);
        // Read before the level is lowered to DEBUG below, so that TearDown restores the earlier
        // value.
        m_level = Logger::level.load();
        // A configuration component switches the bundle loader as it wakes.
        m_useUpdate = Core::AssetMgr::useUpdate;
        Logger::level = Logger::LogLevel::DEBUG;
        Start();
    }
    void TearDown() override {
        // The player shuts down while the services are still installed; they are removed only
        // after it is gone.
        Stop();
        Core::CoreServices::UninstallEngineServices();
        Logger::level = m_level;
        Core::AssetMgr::useUpdate = m_useUpdate;
        // Comes after the removal, so the asset paths are not rebuilt from the services of this
        // test.
        AssetConst::Reset(Core::AppPaths::Get());
    }
    void Start() {
        player =
            std::make_unique<Player>(PlayerOptions{package.Path().string(), data.Path().string()});
        // Needs the player to exist first, because the paths handed to the core are those of its
        // folders.
        Core::CoreServices::InstallEngineServices();
    }
    void Stop() {
        // Lets Stop be called when no player is running, for example from TearDown after a test
        // has already stopped it.
        if (!player) return;
        player->Shutdown();
        player.reset();
    }
    // Both folders are declared above the player, so they are destroyed after it and outlast a
    // Stop and Start.
    TempDir package{"kiln-cs-pkg-"};
    TempDir data{"kiln-cs-data-"};
    std::unique_ptr<Player> player;
    Logger::LogLevel m_level{};
    bool m_useUpdate = false;
};

TEST_F(CoreServicesTest, LoggerLinesReachTheEngineLogAsTheirKind) {
    LogCatcher log;
    Logger::LogError("cs-error");
    Logger::LogWarning("cs-warning");
    Logger::Log("cs-log");
    EXPECT_TRUE(log.Has(LogType::Error, "cs-error"));
    EXPECT_TRUE(log.Has(LogType::Warning, "cs-warning"));
    EXPECT_TRUE(log.Has(LogType::Log, "cs-log"));
    // Lines carry the logger's time prefix.
    ASSERT_FALSE(log.lines.empty());
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // check.
    EXPECT_EQ(log.lines.front().message.rfind("Logger ", 0), 0u);
    // FATAL lies above ERROR, so the next error line must be dropped before it reaches the engine
    // log.
    Logger::level = Logger::LogLevel::FATAL;
    Logger::LogError("cs-gated");
    EXPECT_FALSE(log.Has(LogType::Error, "cs-gated"));
}

TEST_F(CoreServicesTest, ServiceAndUpdateLogsReachTheEngineLog) {
    LogCatcher log;
    // The update log and the worker log are separate from Logger, and each needs its own
    // connection to the engine log. The worker's line is written directly here, without starting a
    // thread.
    UpdateLog::Warning("cs-update-warning");
    UpdateLog::Error("cs-update-error");
    Core::Threader::Log().Write(Core::ServiceLogSink::kError, "cs-worker-error");
    EXPECT_TRUE(log.Has(LogType::Warning, "cs-update-warning"));
    EXPECT_TRUE(log.Has(LogType::Error, "cs-update-error"));
    EXPECT_TRUE(log.Has(LogType::Error, "cs-worker-error"));
}

TEST_F(CoreServicesTest, PrefixedPreferencesSurviveAReopen) {
    Util::SetString("account", "player-one");
    Util::SetInt("volume", 7);
    EXPECT_EQ(player->GetPreferences().GetString("MUNE__account"), "player-one");
    // The new player has the same data folder but none of the old one's memory, so the values read
    // below must have been stored on disk.
    Stop();
    Start();
    EXPECT_EQ(Util::GetString("account"), "player-one");
    EXPECT_EQ(Util::GetInt("volume"), 7);
    EXPECT_TRUE(Util::HasKey("account"));
    Util::RemoveData("account");
    EXPECT_FALSE(Util::HasKey("account"));
}

TEST_F(CoreServicesTest, PathsAndPlatformFollowTheEngine) {
    Core::AppPaths paths = Core::AppPaths::Get();
    EXPECT_EQ(paths.dataPath, Application::DataPath());
    EXPECT_EQ(paths.persistentDataPath, data.Path().string());
    EXPECT_EQ(paths.streamingAssetsPath, package.Path().string() + "/streaming");
    EXPECT_EQ(paths.platform, Core::RuntimePlatform::LinuxPlayer);
    // The cache lies under the data folder and the shipped files under the package's streaming
    // folder, with the platform part "/and/" at its end.
    EXPECT_EQ(AssetConst::localCacheURI, data.Path().string() + "/assets/");
    EXPECT_EQ(AssetConst::localStreamURI, package.Path().string() + "/streaming/and/");
    const RuntimePlatform before = Application::Platform();
    Application::SetPlatform(RuntimePlatform::Android);
    // Installing again over a running installation is allowed, and it follows the platform change
    // so that the core side takes up the new value.
    Core::CoreServices::InstallEngineServices();
    EXPECT_EQ(Util::GetPlatForm(), 11);
    // The platform is a process-wide fact: later tests expect it as it was.
    Application::SetPlatform(before);
}

TEST_F(CoreServicesTest, ReachabilityFollowsTheEngine) {
    // Carrier data counts as available but not as wifi. Each change shows at once, without
    // installing the services again.
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(Util::NetAvailable());
    EXPECT_FALSE(Util::IsWifi());
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_FALSE(Util::NetAvailable());
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(Util::IsWifi());
}

TEST_F(CoreServicesTest, FileContentOfWebUrlsThroughEngineRequests) {
    NginxServer nginx;
    nginx.WriteFile("cfg/hello.txt", "served text");
    EXPECT_EQ(Core::FileTool::GetFileContent(nginx.Url("/cfg/hello.txt"), "none"), "served text");
    // The second argument is returned when the server has no such file.
    EXPECT_EQ(Core::FileTool::GetFileContent(nginx.Url("/cfg/missing.txt"), "none"), "none");
    package.Write("local.txt", "local text");
    // The local path already starts with a slash, so the joined URL has three of them after
    // "file:".
    EXPECT_EQ(Core::FileTool::GetFileContent("file://" + package.File("local.txt").string(), "-"),
              "local text");
}

TEST_F(CoreServicesTest, CompressAndDecompressThroughTheLzmaCodec) {
    std::string text(5000, 'k');
    // Changes every seventh byte, index 0 to 'a', index 7 to 'h' and so on, so the data is not one
    // single run but still repeats enough to shrink.
    for (size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);
    const fs::path in = package.Write("plain.bin", text);
    const std::string packed = package.File("plain.lzma").string();
    const std::string unpacked = package.File("out/plain.bin").string();
    // -1 marks that no progress was reported; the check at the end applies only if the callback
    // ran.
    int64_t lastDone = -1, lastTotal = -1;
    Core::FileTool::Compress(in.string(), packed, [&](int64_t done, int64_t total) {
        lastDone = done;
        lastTotal = total;
    });
    ASSERT_TRUE(fs::exists(packed));
    EXPECT_LT(fs::file_size(packed), text.size());
    // The progress callback may be left out. The result must match the input byte for byte.
    Core::FileTool::DeCompressedBytesAndSave(packed, unpacked, nullptr);
    EXPECT_EQ(TempDir::ReadFile(unpacked), text);
    if (lastTotal >= 0) {
        EXPECT_LE(lastDone, lastTotal);
    }
}

TEST_F(CoreServicesTest, EngineLogSwitchThroughUtil) {
    Util::SetCSDebug(false);
    EXPECT_FALSE(Log::IsEnabled());
    // Also leaves the engine log switched on for the tests that follow.
    Util::SetCSDebug(true);
    EXPECT_TRUE(Log::IsEnabled());
}

}  // namespace

TEST_F(CoreServicesTest, GameConfigSwitchesTheBundleLoaderAndCollects) {
    const bool before = Core::AssetMgr::useUpdate;
    // Set to true first, so that the false found below can come only from the component waking
    // with useLocalAssets.
    Core::AssetMgr::useUpdate = true;
    GameConfig::Register();
    const nlohmann::json fields = {{"useLocalAssets", true}};
    SceneObject* owner = SceneObject::Create("Config");
    owner->Attach(std::make_unique<GameConfig>(), &fields);
    EXPECT_FALSE(Core::AssetMgr::useUpdate);

    const int collections = GC::CollectionCount();
    // The collect hook is expected to lead to the engine's collector and to run it exactly once.
    GameConfig::GetHooks().collect();
    EXPECT_EQ(GC::CollectionCount(), collections + 1);
    Core::AssetMgr::useUpdate = before;
}
