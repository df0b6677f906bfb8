#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "assets/AssetConst.h"
#include "core/Threader.h"
#include "core/Util.h"
#include "engine/Application.h"
#include "support/NginxServer.h"
#include "support/Rar4Writer.h"
#include "update/DecodeAppAndroid.h"
#include "update/DecodeAppKiln.h"
#include "update/DecodeAppObbAndroid.h"
#include "update/versionmgr_fixture.h"

namespace {

using Core::VersionMgr;
using kiln::engine::Application;
using kiln::engine::RuntimePlatform;
namespace fs = std::filesystem;

// A status reply of the game's web host that says `Check`.
std::string CheckReply() {
    const std::string inner = "{\"abcdsstatusvwxyq\":\"fghii1klmno\"}";
    return "{\"isbos\":\"" + Util::Encode(inner) + "\"}";
}

// A first run on the status `Check` road: the installed streaming files in a folder of their
// own, the first-run unpacking switched on as the scripts do (IsReadStreaming false), the web
// host on nginx. Paths, platform and the switch are put back afterwards.
class FirstRun : public VersionMgrFixture {
protected:
    void SetUp() override {
        VersionMgrFixture::SetUp();
        savedStream = AssetConst::localStreamURI;
        savedWwwStream = AssetConst::www_localStreamURI;
        savedPlatform = Application::Platform();
        savedData = Application::DataPath();
        savedPersistent = Application::PersistentDataPath();
        streamDir = (dir.Path() / "package" / "streaming" / "and").string() + "/";
        AssetConst::localStreamURI = streamDir;
        AssetConst::www_localStreamURI = streamDir;
        nginx.WriteFile("post/server/curTimeT", CheckReply());
        host = nginx.Url("/post/");
        VersionMgr::IsReadStreaming = false;
    }

    void TearDown() override {
        mgr.reset();
        Core::Threader::Clear();
        VersionMgr::IsReadStreaming = true;
        AssetConst::localStreamURI = savedStream;
        AssetConst::www_localStreamURI = savedWwwStream;
        Application::SetPlatform(savedPlatform);
        Application::SetPaths(savedData, savedPersistent);
        VersionMgrFixture::TearDown();
    }

    // `count` installed files of a few KiB each, listed in the packaged "streamingFiles".
    void Install(int count) {
        std::string list;
        for (int i = 0; i < count; ++i) {
            const std::string name = "roles/r" + std::to_string(i) + ".kiln3d";
            const std::string body(1000 + 97 * i, static_cast<char>('a' + i % 26));
            dir.Write("package/streaming/and/" + name, body);
            if (!list.empty()) list += ",";
            list += name + ":" + std::to_string(body.size());
        }
        assets["streamingFiles"] = list;
    }

    kiln::test::TempDir::Files Installed() const {
        return kiln::test::TempDir::Snapshot(dir.Path() / "package" / "streaming" / "and");
    }
    kiln::test::TempDir::Files Cached() const {
        return kiln::test::TempDir::Snapshot(dir.Path() / "cache");
    }
    // The cache without the update's own small files (address overrides and the like).
    kiln::test::TempDir::Files CachedBundles() const {
        kiln::test::TempDir::Files out;
        for (auto& entry : Cached())
            if (entry.first.rfind("roles/", 0) == 0) out.push_back(entry);
        return out;
    }

    template <class F>
    bool PumpUntil(F done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            Frame(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    bool Saw(State s) const { return std::find(states.begin(), states.end(), s) != states.end(); }

    // A new machine as a new start of the shell finds it (preferences and folders kept).
    void Restart() {
        mgr = std::make_unique<VersionMgr>();
        states.clear();
        progress.clear();
        errors.clear();
        completions = 0;
    }

    kiln::test::NginxServer nginx;
    std::string streamDir;
    std::string savedStream, savedWwwStream, savedData, savedPersistent;
    RuntimePlatform savedPlatform = RuntimePlatform::LinuxPlayer;
};

TEST_F(FirstRun, UnpacksTheInstalledFilesOnceAndASecondRunSkipsIt) {
    Install(25);  // more than the requests kept in flight
    assets["preloadFiles"] = "1;common/ui,shader/shader";
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return completions == 1 || !errors.empty(); }));
    ASSERT_TRUE(errors.empty()) << errors.front().second;
    EXPECT_EQ(states, (std::vector<State>{State::checkServerDeliver, State::wait, State::deCodeApp,
                                          State::wait, State::preload, State::done}));
    EXPECT_EQ(CachedBundles(), Installed());
    EXPECT_EQ(Util::GetPreferenceStore()->GetString(VersionMgr::LOCAL_APP_DECODE_FLG, "?"),
              mgr->installVD->appShowVersion);
    EXPECT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), "0/25");
    EXPECT_EQ(preloaded, (std::vector<std::string>{"common/ui", "shader/shader"}));
    for (const auto& [path, body] : Cached()) EXPECT_EQ(path.find(".tmp"), std::string::npos);

    // A later start of the same installed version finds the flag and skips the unpacking; the
    // cache is not cleared again.
    dir.Write("cache/roles/extra.kiln3d", "downloaded later");
    Restart();
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return completions == 1 || !errors.empty(); }));
    EXPECT_FALSE(Saw(State::deCodeApp));
    EXPECT_EQ(dir.Read("cache/roles/extra.kiln3d"), "downloaded later");
}

TEST_F(FirstRun, ARunCutInTheMiddleIsFinishedWholeByTheNextStart) {
    Install(40);
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return CachedBundles().size() >= 3; }));
    ASSERT_EQ(mgr->state(), State::deCodeApp);
    // The shell stops here, mid-copy; the cut-off run left a half-written file behind.
    Restart();
    dir.Write("cache/roles/r39.kiln3d", "half");
    EXPECT_FALSE(Util::GetPreferenceStore()->HasKey(VersionMgr::LOCAL_APP_DECODE_FLG));
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return completions == 1 || !errors.empty(); }));
    ASSERT_TRUE(errors.empty()) << errors.front().second;
    EXPECT_TRUE(Saw(State::deCodeApp));
    EXPECT_EQ(CachedBundles(), Installed());
}

TEST_F(FirstRun, WithTheDefaultReadStreamingSwitchItNeverUnpacks) {
    Install(3);
    VersionMgr::IsReadStreaming = true;
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return completions == 1; }));
    EXPECT_FALSE(Saw(State::deCodeApp));
    EXPECT_TRUE(CachedBundles().empty());
}

TEST_F(FirstRun, AMissingInstalledFileIsAnIoErrorAndNothingIsRecorded) {
    Install(5);
    assets["streamingFiles"] += ",roles/missing.kiln3d:10";
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors.front().first, Kind::io);
    EXPECT_EQ(errors.front().second.rfind("roles/missing.kiln3d;", 0), 0u) << errors.front().second;
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(Util::GetPreferenceStore()->HasKey(VersionMgr::LOCAL_APP_DECODE_FLG));
}

TEST_F(FirstRun, AFileThatCannotBeWrittenIsAnIoErrorNotAFinishedFile) {
    Install(5);
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return mgr->state() == State::deCodeApp; }));
    // The cache was cleared when the unpacking began; a folder now stands where one file goes.
    dir.Write("cache/roles/r2.kiln3d/blocker", "x");
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty() || completions > 0; }));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().first, Kind::io);
    EXPECT_EQ(errors.front().second.rfind("roles/r2.kiln3d;", 0), 0u) << errors.front().second;
    EXPECT_FALSE(Util::GetPreferenceStore()->HasKey(VersionMgr::LOCAL_APP_DECODE_FLG));
}

TEST_F(FirstRun, ClearCacheDeletesOncePerRunAndFallsBackToTheInstalledShownVersion) {
    mgr->Init();
    Util::GetPreferenceStore()->SetString(VersionMgr::LOCAL_SHOW_VERSION_KEY, "9.9.9");
    dir.Write("cache/roles/old.kiln3d", "old");
    mgr->ClearCache();
    EXPECT_FALSE(fs::exists(dir.File("cache/roles/old.kiln3d")));
    EXPECT_EQ(Util::GetPreferenceStore()->GetString(VersionMgr::LOCAL_SHOW_VERSION_KEY, ""),
              mgr->installVD->updateShowVersion);
    dir.Write("cache/roles/new.kiln3d", "new");
    mgr->ClearCache();
    EXPECT_TRUE(fs::exists(dir.File("cache/roles/new.kiln3d")));
}

TEST_F(FirstRun, TheActivityCopiesThePackagesStreamingFolderOnAndroid) {
    Application::SetPlatform(RuntimePlatform::Android);
    Install(12);
    mgr->Init();
    ASSERT_NE(dynamic_cast<Core::DecodeAppAndroid*>(mgr->decodeApp()), nullptr);
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return completions == 1 || !errors.empty(); }));
    ASSERT_TRUE(errors.empty()) << errors.front().second;
    EXPECT_TRUE(Saw(State::deCodeApp));
    EXPECT_EQ(CachedBundles(), Installed());
}

// The expansion file: a RAR archive beside the installed package, extracted on the worker.
TEST_F(FirstRun, TheExpansionFileIsExtractedIntoTheCache) {
    Application::SetPlatform(RuntimePlatform::Android);
    Application::SetPaths((dir.Path() / "package").string(), (dir.Path() / "data").string());
    assets["app_game_build_config"] = "{\"is_obb\":true}";
    std::vector<Rar4Writer::Entry> entries;
    for (int i = 0; i < 40; ++i)
        entries.push_back(
            Rar4Writer::File("roles/o" + std::to_string(i) + ".kiln3d", std::string(500 + i, 'o')));
    fs::create_directories(dir.Path() / "package" / "obb");
    Rar4Writer::Write((dir.Path() / "package" / "obb" / "main.obb").string(), entries);
    mgr->Init();
    ASSERT_NE(dynamic_cast<Core::DecodeAppObbAndroid*>(mgr->decodeApp()), nullptr);
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return completions == 1 || !errors.empty(); }));
    ASSERT_TRUE(errors.empty()) << errors.front().second;
    EXPECT_TRUE(Saw(State::deCodeApp));
    EXPECT_EQ(CachedBundles().size(), 40u);
    EXPECT_EQ(dir.Read("cache/roles/o7.kiln3d"), std::string(507, 'o'));
    EXPECT_FALSE(progress.empty());
}

// Every way the expansion file can be missing ends the first run with an `io` error instead of
// leaving the update waiting.
TEST_F(FirstRun, AMissingOrBrokenExpansionFileIsReported) {
    Application::SetPlatform(RuntimePlatform::Android);
    Application::SetPaths((dir.Path() / "package").string(), (dir.Path() / "data").string());
    assets["app_game_build_config"] = "{\"is_obb\":true}";
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"no folder", [] {}, "External storage is not available!"},
        {"no main file", [&] { dir.Write("package/obb/readme", "x"); }, "mainPath is Null"},
        {"damaged archive", [&] { dir.Write("package/obb/main.obb", "not an archive"); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        Restart();
        Util::GetPreferenceStore()->DeleteKey(VersionMgr::LOCAL_APP_DECODE_FLG);
        mgr->Init();
        Start(true);
        ASSERT_TRUE(PumpUntil([&] { return !errors.empty() || completions > 0; }));
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front().first, Kind::io);
        if (*c.error) {
            EXPECT_EQ(errors.front().second, c.error);
        }
    }
}

TEST(DecodeAppKiln, AnEmptyListCompletesInItsFirstUpdateWithoutARequest) {
    Core::DecodeAppKiln app;
    int completions = 0;
    app.Start(
        {}, nullptr, [&] { ++completions; }, nullptr);
    EXPECT_EQ(app.InFlight(), 0u);
    app.Update();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(app.IsEnd());
    app.Update();
    EXPECT_EQ(completions, 1);
}

}  // namespace

namespace {

TEST_F(FirstRun, ThePreloadListLoadsOneBundlePerFrame) {
    assets["preloadFiles"] = "1;common/ui,shader/shader,roles/a";
    VersionMgr::IsReadStreaming = true;
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return mgr->state() == State::preload; }));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(preloaded.size(), i);
        Frame();
    }
    EXPECT_EQ(preloaded, (std::vector<std::string>{"common/ui", "shader/shader", "roles/a"}));
    EXPECT_EQ(mgr->state(), State::done);
}

}  // namespace
