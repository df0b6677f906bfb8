/*
 * Takes the version manager through its pack downloads against a local nginx: split packs
 * requested with AppSplitLoad and the break pack fetched on the way to the version check. Packs
 * are built here from small file maps, or replaced by bytes that cannot be unpacked. Each test
 * runs frames until a completion or an error arrives, then compares the unpacked files, the
 * preference flags, the loaded record and the recorded callbacks. The later starts use a new
 * manager to show what is read back from storage.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "core/Threader.h"
#include "core/Util.h"
#include "support/NginxServer.h"
#include "support/StatusReplies.h"
#include "support/TempDir.h"
#include "update/LZ4Helper.h"
#include "update/PackFolder.h"
#include "update/versionmgr_fixture.h"

namespace {

namespace fs = std::filesystem;
using Core::VersionMgr;
using kiln::test::TempDir;

using kiln::test::NormalStatusReply;

// Break and split packs from nginx: the pack address is "/upd", the installed application
// version 3 ("and;3;1.2;5=0;1.2.5;30;;"), two split packs, split packs switched on and the
// bundle loader in update mode. Every switch is put back afterwards.
class Packs : public VersionMgrFixture {
protected:
    void SetUp() override {
        VersionMgrFixture::SetUp();
        // These three switches are static and outlive the test, so their values are noted before
        // they are changed.
        savedSplitNum = VersionMgr::SPLIT_NUM;
        savedAppSplit = AssetConst::appSplit;
        savedUseUpdate = Core::AssetMgr::useUpdate;
        VersionMgr::SPLIT_NUM = 2;
        AssetConst::appSplit = true;
        Core::AssetMgr::useUpdate = true;
        host = nginx.Url("/post/");
        row.webUrl = nginx.Url("/upd");
        row.versionUrl = nginx.Url("/upd");
        nginx.WriteFile("post/server/curTimeT", NormalStatusReply());
        nginx.WriteFile("upd/and/versionData.txt", "and;3;1.2;5=0;1.2.5;30;;");
    }

    void TearDown() override {
        // The manager and its threads end first, while the switches still have the values they
        // were started with.
        mgr.reset();
        Core::Threader::Clear();
        VersionMgr::SPLIT_NUM = savedSplitNum;
        AssetConst::appSplit = savedAppSplit;
        Core::AssetMgr::useUpdate = savedUseUpdate;
        VersionMgrFixture::TearDown();
    }

    // An LZ4 upk pack of `files`, served under "/upd/and/<name>".
    void ServePack(const std::string& name, const std::map<std::string, std::string>& files) {
        // The source folder is needed only while packing; the finished pack goes to `packs` and is
        // copied from there to the server.
        TempDir src;
        for (const auto& [path, content] : files) src.Write(path, content);
        const std::string out = (packs.Path() / name).string();
        // A result of 0 or less means no pack was made. The assertion leaves this helper only, so
        // the test would go on and find no pack on the server.
        ASSERT_GT(PackFolder::Pack(
                      src.Path().string() + "/", out, nullptr,
                      [](std::span<const std::uint8_t> b) { return LZ4Helper::Compress(b); }),
                  0);
        nginx.WriteFile("upd/and/" + name, TempDir::ReadFile(out));
    }

    // Frames drive the state machine, and the 2 ms sleep gives the server and the threads time.
    // The wait ends after 5000 turns, at least 10 s, and reports whether the condition holds by
    // then.
    template <class F>
    bool PumpUntil(F done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            Frame(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // The scripts' split download with recording callbacks (the front end's default values).
    void LoadSplits() {
        // The callbacks only append to the fixture's lists, so a test that loads or starts twice
        // has to clear them or expect the sum.
        mgr->AppSplitLoad([this] { ++completions; }, [this](int n) { splitsDone.push_back(n); },
                          [this](int c, int t) {
                              progress.push_back(std::to_string(c) + "/" + std::to_string(t));
                          },
                          [this](State s) { states.push_back(s); },
                          [this](Kind k, const std::string& text) { errors.emplace_back(k, text); },
                          0, false, 1, 4096);
    }

    std::string Pref(const std::string& key) const {
        // The default text tells a key that was never set from one holding an empty string.
        return Util::GetPreferenceStore()->GetString(key, "<none>");
    }

    kiln::test::NginxServer nginx;
    TempDir packs;
    std::vector<int> splitsDone;
    std::int32_t savedSplitNum = 0;
    bool savedAppSplit = false;
    bool savedUseUpdate = false;
};

TEST_F(Packs, TwoSplitPacksAreDownloadedUnpackedAndFlaggedWithTheirScenes) {
    // Only a file directly in "Scenes/" counts as a scene: "town" is registered, while the nested
    // "a" and the one in lower-case "scenes/" are unpacked as ordinary files.
    ServePack("appSpliteUpk3_1", {{"Scenes/town.kiln3d", "town"},
                                  {"Scenes/sub/a.kiln3d", "nested"},
                                  {"scenes/x.kiln3d", "lower"},
                                  {"roles/a.kiln3d", "role a"}});
    ServePack("appSpliteUpk3_2", {{"Scenes/arena.kiln3d", "arena"}, {"roles/b.kiln3d", "role b"}});
    mgr->Init();
    EXPECT_FALSE(mgr->AppSplitLoaded());
    EXPECT_FALSE(mgr->IsSceneLoaded("town"));
    LoadSplits();
    // Waiting for an error too ends the wait at once on failure, and the next line then prints its
    // text.
    ASSERT_TRUE(PumpUntil([&] { return completions == 1 || !errors.empty(); }));
    ASSERT_TRUE(errors.empty()) << errors.front().second;

    EXPECT_EQ(splitsDone, (std::vector<int>{1, 2}));
    EXPECT_EQ(dir.Read("cache/roles/a.kiln3d"), "role a");
    EXPECT_EQ(dir.Read("cache/roles/b.kiln3d"), "role b");
    EXPECT_EQ(dir.Read("cache/Scenes/arena.kiln3d"), "arena");
    // The packs are removed once unpacked.
    EXPECT_FALSE(fs::exists(dir.File("cache/appSpliteUpk3_1")));
    EXPECT_FALSE(fs::exists(dir.File("cache/appSpliteUpk3_2")));

    const std::string shown = mgr->installVD->appShowVersion;
    // A flag holds the shown version of the installed record rather than a plain 1; the key
    // without a number stands for the whole set.
    EXPECT_EQ(Pref("LOCAL_APP_SPLIT_FLG_1"), shown);
    EXPECT_EQ(Pref("LOCAL_APP_SPLIT_FLG_2"), shown);
    EXPECT_EQ(Pref("LOCAL_APP_SPLIT_FLG"), shown);
    // Each scene is stored with the number of the split that brought it, in the order the packs
    // were unpacked.
    EXPECT_EQ(Pref("LOCAL_APP_SPLIT_SCENE_FLG"), "town#1,arena#2");
    EXPECT_TRUE(mgr->AppSplitLoaded());
    EXPECT_TRUE(mgr->IsSceneLoaded("town"));
    EXPECT_TRUE(mgr->IsSceneLoaded("arena"));
    EXPECT_FALSE(mgr->IsSceneLoaded("a"));
    // Both packs are done and the number is 1, so it must not be read as a count of finished
    // packs.
    EXPECT_EQ(mgr->GetSplitCompleteNum(), 1);
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "msgtolua::MSG_split_unpack::SUCC::2::" + nginx.Url("/upd") +
                             "/and/appSpliteUpk3_2"),
              1);

    // A new start reads the flags and the scene map back.
    mgr = std::make_unique<VersionMgr>();
    mgr->Init();
    EXPECT_TRUE(mgr->AppSplitLoaded());
    EXPECT_EQ(mgr->SceneSplitSnapshot(),
              (std::vector<std::pair<std::string, std::int32_t>>{{"town", 1}, {"arena", 2}}));
}

TEST_F(Packs, ASplitPackInPlaceIsSkippedButTheLastIsAlwaysFetched) {
    ServePack("appSpliteUpk3_2", {{"roles/b.kiln3d", "role b"}});
    mgr->Init();
    // Set after Init, so the flag has to be looked up when the split download starts. Its value
    // must equal the shown version for the pack to count as in place.
    Util::GetPreferenceStore()->SetString("LOCAL_APP_SPLIT_FLG_1", mgr->installVD->appShowVersion);
    LoadSplits();
    EXPECT_EQ(mgr->GetCurSplit(), 2);
    ASSERT_TRUE(PumpUntil([&] { return completions == 1 || !errors.empty(); }));
    // The skipped split is still reported as done, so a caller sees an unbroken sequence of
    // numbers.
    EXPECT_EQ(splitsDone, (std::vector<int>{1, 2}));
    EXPECT_EQ(nginx.AccessLog().find("appSpliteUpk3_1"), std::string::npos);
}

TEST_F(Packs, ASplitPackWhoseUnpackingFailsIsReportedAndFetchedAgain) {
    // The download itself succeeds; 64 equal bytes just do not form a pack. The failure therefore
    // belongs to unpacking and is reported as io, not net.
    nginx.WriteFile("upd/and/appSpliteUpk3_1", std::string(64, '\x7f'));
    mgr->Init();
    LoadSplits();
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors.front().first, Kind::io);
    // The same split is downloaded again; its flag stays unset.
    EXPECT_EQ(mgr->state(), State::loadAppSplit);
    EXPECT_EQ(mgr->GetCurSplit(), 1);
    EXPECT_EQ(Pref("LOCAL_APP_SPLIT_FLG_1"), "<none>");
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "msgtolua::MSG_split_unpack::FAIL::1::" + nginx.Url("/upd") +
                            "/and/appSpliteUpk3_1"),
              messages.end());
    // The server would keep handing out the same bytes, so the repeated download is ended here.
    mgr->Clear();
}

TEST_F(Packs, AMissingSplitPackIsANetErrorAndTheMachineStops) {
    mgr->Init();
    LoadSplits();
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
    // Unlike a failed unpacking, a failed download is not tried again: the machine stays in the
    // error state.
    EXPECT_EQ(errors.front().first, Kind::net);
    EXPECT_EQ(mgr->state(), State::error);
}

TEST_F(Packs, TheBreakPackIsFetchedOncePerCacheBeforeTheVersionCheck) {
    auto services = VersionMgr::GetServices();
    // Switches the break pack on for this test; the other services stay as the fixture set them.
    services.isLoadAppBreakUpk = [] { return true; };
    VersionMgr::SetServices(services);
    ServePack("appSpliteUpk_Break", {{"roles/broken.kiln3d", "from the break pack"}});
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return completions == 1 || !errors.empty(); }));
    ASSERT_TRUE(errors.empty()) << errors.front().second;
    // The full sequence is compared because the order matters: the break pack comes after the
    // server check and before the version check, so its files are in place by then.
    EXPECT_EQ(states, (std::vector<State>{State::checkServerDeliver, State::wait,
                                          State::loadAppBreakUpk, State::check, State::done}));
    EXPECT_EQ(dir.Read("cache/roles/broken.kiln3d"), "from the break pack");
    // This record, not the unpacked file, is what the second start below goes by.
    EXPECT_EQ(VersionMgr::GetLoadedRecord().at(AssetConst::isLoadedAppBreakKey), "1");
    EXPECT_FALSE(fs::exists(dir.File("cache/appSpliteUpk_Break")));

    // With the record in place the road goes straight to the version check.
    states.clear();
    mgr = std::make_unique<VersionMgr>();
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return completions == 2 || !errors.empty(); }));
    EXPECT_EQ(std::count(states.begin(), states.end(), State::loadAppBreakUpk), 0);
    EXPECT_TRUE(mgr->_loadedBreakAppUpk);
    EXPECT_TRUE(mgr->_encodedBreakAppUpk);
}

TEST_F(Packs, ABreakPackThatCannotBeUnpackedIsAnIoErrorAndNotRecorded) {
    auto services = VersionMgr::GetServices();
    services.isLoadAppBreakUpk = [] { return true; };
    VersionMgr::SetServices(services);
    nginx.WriteFile("upd/and/appSpliteUpk_Break", std::string(64, '\x7f'));
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors.front().first, Kind::io);
    // With no entry in the record, a later start does not take the break pack as loaded.
    EXPECT_EQ(VersionMgr::GetLoadedRecord().count(AssetConst::isLoadedAppBreakKey), 0u);
}

TEST_F(Packs, SplitLoadUnderTheCheckStatusChangesNothing) {
    // Replaces the reply written by SetUp; it must be in place before Start asks for the status.
    nginx.WriteFile(
        "post/server/curTimeT",
        "{\"isbos\":\"" + Util::Encode("{\"abcdsstatusvwxyq\":\"fghii1klmno\"}") + "\"}");
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return completions == 1; }));
    // Drops the states of the first run, so anything found below could only come from the split
    // download.
    states.clear();
    LoadSplits();
    // The call returns without one state callback, although split packs are switched on and no
    // flag is set.
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(mgr->state(), State::none);
}

}  // namespace
