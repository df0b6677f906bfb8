// The older version manager and per-bundle loader, dormant in the shell: the version record
// and bundle list from a real server and the cache file, the cached-copy road, downloads
// through the queue thread, refused duplicate downloads and dropped answers of older attempts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/AppPaths.h"
#include "engine/Component.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "support/BundleBuilder.h"
#include "support/CapturedLog.h"
#include "support/LogCatcher.h"
#include "support/NginxServer.h"
#include "support/TempDir.h"
#include "update/BundleLoader.h"
#include "update/DownloadManager.h"
#include "update/VersionManager.h"

namespace fs = std::filesystem;

namespace {

class Host : public kiln::engine::Component {};

class OlderLoadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.Path() / "pkg/resources");
        fs::create_directories(dir.Path() / "data");
        player = std::make_unique<kiln::engine::Player>(kiln::engine::PlayerOptions{
            (dir.Path() / "pkg").string(), (dir.Path() / "data").string()});
        savedPaths = Core::AppPaths::Get();
        Core::AppPaths paths = savedPaths;
        paths.persistentDataPath = (dir.Path() / "data").string();
        Core::AppPaths::Set(paths);
        host = kiln::engine::SceneObject::Create("older")->AddComponent<Host>();
        DownloadManager::sourceUrl = nginx.BaseUrl() + "/";
    }
    void TearDown() override {
        DownloadManager::instance().Reset();
        DownloadManager::sourceUrl.clear();
        VersionManager::instance().Reset();
        player.reset();
        Core::AppPaths::Set(savedPaths);
    }
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            player->Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    fs::path Data(const std::string& file) const { return dir.Path() / "data" / file; }
    static std::string BundleList(const std::string& version, const std::string& id) {
        return R"({"version":")" + version + R"(","bundles":[{"id":")" + id + R"(","url":"b/)" +
               id + R"(.kiln3d","level":1,"crc":4000000001,"size":9,"isEncrypted":false}]})";
    }

    kiln::test::TempDir dir;
    kiln::test::NginxServer nginx;
    std::unique_ptr<kiln::engine::Player> player;
    Core::AppPaths savedPaths;
    Host* host = nullptr;
};

VersionBundle Record(const std::string& id, std::uint32_t crc) {
    VersionBundle b;
    b.id = id;
    b.url = "b/" + id + ".kiln3d";
    b.crc = crc;
    return b;
}

}  // namespace

TEST(VersionValueTest, DropsTheDotsAndReadsTheNumber) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"1.10.2", 1102}, {"1.2.0", 120}, {"7", 7}, {"1.x", 0}, {"", 0}};
    for (const auto& [text, value] : cases) {
        VersionConfig c;
        c.version = text;
        EXPECT_EQ(c.versionValue(), value) << text;
    }
    VersionManager::instance();
    EXPECT_THROW(VersionManager second, std::logic_error);
}

// A bundle entry's numbers must be whole and fit their fields: a converted out-of-range number
// has no defined value, so such a list is refused like any other damaged one.
TEST(VersionBundleConfigTest, RefusesNumbersThatDoNotFitTheirFields) {
    const auto list = [](const std::string& field) {
        return R"({"version":"1.0","bundles":[{"id":"ui","url":"b/ui.kiln3d",)" + field + "}]}";
    };
    const VersionBundleConfig fits =
        VersionBundleConfig::FromJson(list(R"("level":-2,"crc":4294967295,"size":9)"));
    ASSERT_EQ(fits.bundles.size(), 1u);
    EXPECT_EQ(fits.bundles[0].level, -2);
    EXPECT_EQ(fits.bundles[0].crc, 4294967295u);
    EXPECT_EQ(fits.bundles[0].size, 9u);
    for (const char* bad : {R"("size":4222222222222222222222222222)", R"("size":-1)",
                            R"("crc":4294967296)", R"("level":2147483648)", R"("size":1.5)",
                            R"("crc":"7")"})
        EXPECT_THROW(VersionBundleConfig::FromJson(list(bad)), std::exception) << bad;
}

TEST_F(OlderLoadersTest, TheVersionRecordAndTheBundleListComeFromTheServerAndTheCache) {
    VersionManager& vm = VersionManager::instance();
    // Empty addresses, as this build has them: the request fails at once.
    kiln::test::CapturedLog log;
    bool failed = false;
    vm.LoadVersion(
        nullptr, [&] { failed = true; }, host);
    ASSERT_TRUE(FramesUntil([&] { return failed; }));
    EXPECT_EQ(vm.GetVersionBundle("ui"), nullptr);
    EXPECT_TRUE(log.Contains("VersionManager:GetVersion - Not exist VersionConfig"));

    nginx.WriteFile("version.json",
                    R"({"version":"1.10.2","language":"en","os":"ios","other":[]})");
    nginx.WriteFile("bundles.json", BundleList("1.10.2", "ui"));
    vm.versionAddress = nginx.Url("/version.json");
    vm.bundleListAddress = nginx.Url("/bundles.json");
    bool done = false;
    vm.LoadVersion([&] { done = true; }, nullptr, host);
    ASSERT_TRUE(FramesUntil([&] { return done; }));
    EXPECT_EQ(vm.version->versionValue(), 1102);

    // No cached and no packaged list.
    failed = false;
    vm.LoadConfig(
        nullptr, [&] { failed = true; }, host);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(log.Contains("读取本地config文件失败"));

    // The packaged list is older: the server's is taken and kept in the cache file.
    fs::create_directories(dir.Path() / "pkg/resources/MAIN");
    std::ofstream(dir.Path() / "pkg/resources/MAIN/config.json") << BundleList("1.9.0", "old");
    done = false;
    vm.LoadConfig([&] { done = true; }, nullptr, host);
    ASSERT_TRUE(FramesUntil([&] { return done; }));
    ASSERT_NE(vm.GetVersionBundle("ui"), nullptr);
    EXPECT_EQ(vm.GetVersionBundle("ui")->crc, 4000000001u);
    EXPECT_TRUE(fs::exists(Data("version_config.dat")));

    // A cached list as new as the record is used at once, without a request.
    const std::string before = nginx.AccessLog();
    vm.shouldLoadBundles.reset();
    done = false;
    vm.LoadConfig([&] { done = true; }, nullptr, host);
    EXPECT_TRUE(done);
    EXPECT_NE(vm.GetVersionBundle("ui"), nullptr);
    EXPECT_EQ(nginx.AccessLog(), before);

    // A damaged cache file falls back to the packaged list.
    std::ofstream(Data("version_config.dat"), std::ios::trunc) << "{";
    vm.shouldLoadBundles.reset();
    done = false;
    vm.LoadConfig([&] { done = true; }, nullptr, host);
    EXPECT_TRUE(log.Contains("VersionManager:Read - Error: "));
    ASSERT_TRUE(FramesUntil([&] { return done; }));  // older: the server's list again
    EXPECT_NE(vm.GetVersionBundle("ui"), nullptr);
}

TEST_F(OlderLoadersTest, TheLoaderUsesAMatchingCachedCopyElseDownloadsIt) {
    const auto bytes = kiln::test::BundleBuilder("b/ui").Text("title", "cached").Build();
    // A checksum file that holds the record's checksum and a cached file that loads: no
    // download at all.
    fs::create_directories(Data("b"));
    std::ofstream(Data("b/ui.kiln3d"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::ofstream(Data("ui_crc")) << "4000000001";
    {
        BundleLoader loader(Record("ui", 4000000001u));
        bool complete = false;
        loader.Download([&] { complete = true; }, nullptr);
        EXPECT_TRUE(complete);
        EXPECT_TRUE(loader.isLoadComplete() && loader.isLoadEnd());
        EXPECT_EQ(loader.GetText("title"), "cached");
        EXPECT_FALSE(DownloadManager::instance().GetDownloadData("b/ui.kiln3d"));
        loader.Unload(true);
    }

    // Another checksum: the file is downloaded by the queue's thread, the waiting callers are
    // told too, and the checksum file is written.
    const auto fresh = kiln::test::BundleBuilder("b/ui").Text("title", "fresh").Build();
    nginx.WriteFile("b/ui.kiln3d", std::string(fresh.begin(), fresh.end()));
    DownloadManager::instance().Init();
    BundleLoader loader(Record("ui", 7u));
    int waiting = 0;
    loader.WaitLoad([&] { ++waiting; }, nullptr);
    bool complete = false;
    loader.Download([&] { complete = true; }, nullptr);
    kiln::test::LogCatcher log;
    DownloadManager::instance().Download("b/ui.kiln3d", [](bool) {});
    EXPECT_TRUE(log.Has(kiln::engine::LogType::Error, "Error: Please wait download complete !"));
    ASSERT_TRUE(FramesUntil([&] { return complete; }));
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(loader.GetText("title"), "fresh");
    std::ifstream crc(Data("ui_crc"));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(crc)), {}), "7");
    EXPECT_EQ(DownloadManager::instance().GetDownloadData("b/ui.kiln3d")->progressPercentage, 100);
    loader.Unload(true);

    // A download the server does not have ends the load with the error callbacks.
    BundleLoader missing(Record("gone", 1u));
    bool error = false;
    missing.Download(nullptr, [&] { error = true; });
    ASSERT_TRUE(FramesUntil([&] { return error; }));
    EXPECT_FALSE(missing.isLoadComplete());
    EXPECT_EQ(missing.bundle(), nullptr);
}

TEST_F(OlderLoadersTest, TheAsynchronousRoadDropsAnAnswerOfAnOlderAttempt) {
    const auto bytes = kiln::test::BundleBuilder("b/ui").Text("title", "web").Build();
    nginx.WriteFile("b/ui.kiln3d", std::string(bytes.begin(), bytes.end()));
    BundleLoader loader(Record("ui", 1u));
    loader.Load(nullptr, nullptr);  // attempt 0
    bool stale = false, current = false;
    host->StartRoutine(loader._LoadAssets([&] { stale = true; }, nullptr, -1));
    host->StartRoutine(loader._LoadAssets([&] { current = true; }, nullptr, 0));
    ASSERT_TRUE(FramesUntil([&] { return current; }));
    for (int i = 0; i < 20; ++i) player->Step(0.02f);
    EXPECT_FALSE(stale);
    EXPECT_EQ(loader.GetText("title"), "web");
    EXPECT_EQ(loader.GetClass("Main", "code"), nullptr);
    loader.Unload(true);
}
