/*
 * Runs the background predownload against a local nginx and checks the files it leaves in the
 * cache. loadConfig takes the bundle names from "preloadAssets", and Start fetches each into a
 * ".tmp" file that becomes the ".kiln3d" bundle when complete. Names found in the package or the
 * cache are skipped, and the callback comes for a failing name and at the end. The last test
 * starts from the version manager instead and follows the step from the predownload to the split
 * packs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "assets/AssetConst.h"
#include "core/Threader.h"
#include "core/Util.h"
#include "support/NginxServer.h"
#include "update/WebLoader.h"
#include "update/preDownloadAssets.h"
#include "update/versionmgr_fixture.h"

namespace {

namespace fs = std::filesystem;
using Assets::Scripts::Core::Utilities::preDownloadAssets;
using Core::VersionMgr;

// The predownload of a PC-assets edition against nginx: bundles under
// "<webUrl>/and//aysncres/", the list in the packaged "preloadAssets".
class Predownload : public VersionMgrFixture {
protected:
    void SetUp() override {
        VersionMgrFixture::SetUp();
        savedStream = AssetConst::localStreamURI;
        // Points the package folder into the temporary directory, so a test can place "installed"
        // bundles there.
        AssetConst::localStreamURI = (dir.Path() / "package" / "and").string() + "/";
        host = nginx.Url("/post/");
        row.webUrl = nginx.Url("/upd");
        row.versionUrl = nginx.Url("/upd");
        // The services are read, changed in one member and set again as a whole, which keeps the
        // other hooks the fixture installed.
        auto services = VersionMgr::GetServices();
        services.usePCAssets = [] { return true; };
        VersionMgr::SetServices(services);
    }
    void TearDown() override {
        // The manager and the threads are ended while the addresses still point into the temporary
        // folder; restoring the addresses first could send late work elsewhere.
        mgr.reset();
        Core::Threader::Clear();
        AssetConst::localStreamURI = savedStream;
        VersionMgrFixture::TearDown();
    }

    void Serve(const std::string& name, const std::string& body) const {
        // Written with one slash after "and": nginx merges repeated slashes by default, so the
        // doubled one in the requested address leads here too.
        nginx.WriteFile("upd/and/aysncres/" + name + ".kiln3d", body);
    }

    // Only sleeps, for at least 20 s before giving up, and runs no frames, so the predownload has
    // to finish on its own thread.
    template <class F>
    bool WaitUntil(F done) {
        for (int i = 0; i < 4000 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    }
    // Runs a frame on each turn as well, which the version manager's state machine needs to move
    // on.
    template <class F>
    bool PumpUntil(F done) {
        for (int i = 0; i < 4000 && !done(); ++i) {
            Frame(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    kiln::test::NginxServer nginx;
    std::string savedStream;
};

TEST_F(Predownload, DownloadsResumesAndGoesOnPastAFailingFile) {
    const std::string big(300000, 'b');
    Serve("roles/fresh", "fresh bundle");
    Serve("roles/resumed", big);
    // A download cut off after 1000 bytes; the rest is expected to be fetched and appended.
    dir.Write("cache/roles/resumed.tmp", big.substr(0, 1000));
    dir.Write("package/and/roles/installed.kiln3d", "in the package");
    dir.Write("cache/roles/cached.kiln3d", "already cached");
    // The missing name stands second, so the bundles after it prove that a failure does not end
    // the run.
    assets["preloadAssets"] =
        "1;roles/fresh,roles/missing,roles/resumed,roles/installed,roles/cached";

    preDownloadAssets pre;
    // Atomic because the callback can come from the download thread while this one reads the
    // count.
    std::atomic<int> calls{0};
    pre.callback = [&] { ++calls; };
    pre.loadConfig();
    pre.Start();
    ASSERT_TRUE(WaitUntil([&] { return !pre.IsRunning(); }));
    // Once for the failing name, once at the end.
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(dir.Read("cache/roles/fresh.kiln3d"), "fresh bundle");
    EXPECT_EQ(dir.Read("cache/roles/resumed.kiln3d"), big);
    EXPECT_FALSE(fs::exists(dir.File("cache/roles/resumed.tmp")));
    EXPECT_FALSE(fs::exists(dir.File("cache/roles/missing.kiln3d")));
    EXPECT_EQ(dir.Read("cache/roles/cached.kiln3d"), "already cached");
    EXPECT_FALSE(fs::exists(dir.File("cache/roles/installed.kiln3d")));
    const std::string log = nginx.AccessLog();
    // Skipped names must cause no request at all, not merely leave the files unchanged.
    EXPECT_EQ(log.find("aysncres/roles/installed"), std::string::npos);
    EXPECT_EQ(log.find("aysncres/roles/cached"), std::string::npos);
    // Status 206 shows that the server sent only a part, and the full content checked above shows
    // it was joined to the 1000 bytes in place.
    EXPECT_NE(log.find("aysncres/roles/resumed.kiln3d HTTP/1.1 206"), std::string::npos) << log;
}

TEST_F(Predownload, AnEmptyListEndsAtOnceWithoutAThread) {
    assets["preloadAssets"] = "1;";
    preDownloadAssets pre;
    // A plain int is enough here: the one call comes before Start returns.
    int calls = 0;
    pre.callback = [&] { ++calls; };
    pre.loadConfig();
    const auto threads = Core::Threader::ThreadCount();
    pre.Start();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(pre.IsRunning());
    EXPECT_EQ(Core::Threader::ThreadCount(), threads);
}

// A leftover ".tmp" answered with 416 counts as complete only when it has the server's length.
TEST_F(Predownload, ARangeNotSatisfiableCountsAsCompleteOnlyAtTheRightLength) {
    Serve("roles/whole", "0123456789");
    Serve("roles/shorter", "0123");
    // Both leftovers hold 10 bytes, so a request for what follows is out of range for either file.
    // The server's "whole" also has 10 and is accepted; "shorter" has 4, so its leftover is
    // deleted and no bundle appears.
    dir.Write("cache/roles/whole.tmp", "0123456789");
    dir.Write("cache/roles/shorter.tmp", "0123456789");
    assets["preloadAssets"] = "1;roles/whole,roles/shorter";
    preDownloadAssets pre;
    std::atomic<int> calls{0};
    pre.callback = [&] { ++calls; };
    pre.loadConfig();
    pre.Start();
    ASSERT_TRUE(WaitUntil([&] { return !pre.IsRunning(); }));
    EXPECT_EQ(dir.Read("cache/roles/whole.kiln3d"), "0123456789");
    EXPECT_FALSE(fs::exists(dir.File("cache/roles/shorter.kiln3d")));
    EXPECT_FALSE(fs::exists(dir.File("cache/roles/shorter.tmp")));
    // One call for "shorter", which counts as failed, and one for the end.
    EXPECT_EQ(calls.load(), 2);
}

// A bundle that appeared in the cache while its download ran is kept, the download dropped.
TEST_F(Predownload, ABundleThatAppearedMeanwhileIsNotReplaced) {
    Serve("roles/raced", std::string(200000, 'n'));
    assets["preloadAssets"] = "1;roles/raced";
    preDownloadAssets pre;
    pre.buffSize = 16;  // many steps, so the bundle can appear in between
    pre.loadConfig();
    pre.Start();
    // The temporary file proves the download has begun, so the name has already got past the check
    // for cached bundles when the rival file is written.
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(dir.File("cache/roles/raced.tmp")); }));
    dir.Write("cache/roles/raced.kiln3d", "written by the split pack");
    ASSERT_TRUE(WaitUntil([&] { return !pre.IsRunning(); }));
    EXPECT_EQ(dir.Read("cache/roles/raced.kiln3d"), "written by the split pack");
    EXPECT_FALSE(fs::exists(dir.File("cache/roles/raced.tmp")));
}

// The road of a PC-assets edition: preload, the predownload, then the split packs (none on
// this server, so the split download reports its error rather than waiting).
TEST_F(Predownload, APcAssetsEditionPredownloadsAfterThePreloadThenStartsTheSplitPacks) {
    nginx.WriteFile(
        "post/server/curTimeT",
        "{\"isbos\":\"" + Util::Encode("{\"abcdsstatusvwxyq\":\"fghii0klmno\"}") + "\"}");
    nginx.WriteFile("upd/and/versionData.txt", "and;3;1.2;5=0;1.2.5;30;;");
    assets["preloadFiles"] = "1;common/ui";
    assets["preloadAssets"] = "1;roles/a";
    Serve("roles/a", "predownloaded");
    mgr->Init();
    Start(true);
    // The error is the expected last state, since no split pack is served. It comes after the
    // completion and the predownload, so both can be checked once it is reached.
    ASSERT_TRUE(PumpUntil([&] { return mgr->state() == State::error; }));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(dir.Read("cache/roles/a.kiln3d"), "predownloaded");
    EXPECT_NE(nginx.AccessLog().find("aysncres/roles/a.kiln3d"), std::string::npos);
    // In "appSpliteUpk3_1" the 3 is the installed application version and the 1 the number of the
    // split.
    EXPECT_NE(
        std::find(messages.begin(), messages.end(),
                  "msgtolua::MSG_split::start::1::" + nginx.Url("/upd") + "/and/appSpliteUpk3_1"),
        messages.end());
}

}  // namespace
