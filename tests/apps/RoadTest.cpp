// The road sample from start to game with the real programs and nothing installed by the test:
// the update server (scripts/update-server, nginx on loopback) serving the built update files,
// the game server (kiln-gameserver), and kiln-shell running the built road package as the
// Android edition of the channel row hq_and, its game activity answering from the sample's
// activity file, as `make demo` runs them; then the faults a player meets on the way.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using kiln::test::ChildProcess;
using kiln::test::TempDir;

const std::string kBin = KILN_BINARY_DIR;
const std::string kShell = kBin + "/apps/kiln-shell/kiln-shell";
const std::string kGameServer = kBin + "/apps/kiln-gameserver/kiln-gameserver";
const std::string kUpdateServer = std::string(KILN_SOURCE_DIR) + "/scripts/update-server";
const fs::path kRoad = fs::path(kBin) / "examples/road";

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Each part found in `text` after the one before it.
::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& parts) {
    std::size_t at = 0;
    for (const std::string& part : parts) {
        const auto found = text.find(part, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << part << "\" missing (in order) in:\n"
                                                 << text;
        at = found + part.size();
    }
    return ::testing::AssertionSuccess();
}

// The update server and the game server in a folder of their own, and the road package staged
// beside them with its platform row pointing at the update server.
class Road : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kRoad / "built.stamp")) << "the road sample is not built";
        fs::copy(kRoad / "package", Package(), fs::copy_options::recursive);
        StartGameServer();
    }
    void TearDown() override {
        StopUpdateServer();
        if (game) {
            game->Signal(SIGTERM);
            game->Wait();
        }
    }

    fs::path Package() const { return dir.Path() / "package"; }
    std::string Data() const { return (dir.Path() / "data").string(); }
    fs::path Cache() const { return dir.Path() / "data/assets"; }
    fs::path Web() const { return dir.Path() / "update"; }

    void StartGameServer() {
        game = std::make_unique<ChildProcess>(
            std::vector<std::string>{kGameServer, "--port-file", dir.File("game.port").string()},
            dir.File("gameserver.log"));
        ASSERT_TRUE(game->WaitForOutput("listening on")) << game->Output();
        gamePort = std::stoi(dir.Read("game.port"));
    }

    // Starts nginx through the project's script (rate: bytes per second below /upd/, 0 for
    // no limit; port: 0 for a free one) and points the package at it.
    void StartUpdateServer(int rate = 0, int port = 0) {
        std::vector<std::string> args{"/bin/bash", kUpdateServer, "start", Web().string()};
        args.push_back("--root");
        args.push_back((kRoad / "www").string());
        if (rate > 0) {
            args.push_back("--rate");
            args.push_back(std::to_string(rate));
        }
        if (port > 0) {
            args.push_back("--port");
            args.push_back(std::to_string(port));
        }
        auto [code, output] = ChildProcess::Run(args);
        ASSERT_EQ(code, 0) << output;
        webPort = std::stoi(TempDir::ReadFile(Web() / "port"));
        dir.Write("update/www/post/server/server_list",
                  "{\"name\": \"Road\", \"ip\": \"127.0.0.1\", \"port\": " +
                      std::to_string(gamePort) + "}");
        PointAt(webPort);
    }
    void StopUpdateServer() {
        if (webPort == 0) return;
        ChildProcess::Run({"/bin/bash", kUpdateServer, "stop", Web().string()});
        webPort = 0;
    }
    void PointAt(int port) const {
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        dir.Write("package/settings/platforms.json",
                  "{\"hq_and\": {\"host\": \"" + base + "/post/\", \"webUrl\": \"" + base +
                      "/upd\", \"versionUrl\": \"" + base + "/upd\"}}");
    }
    std::string AccessLog() const { return TempDir::ReadFile(Web() / "logs/access.log"); }

    // kiln-shell as scripts/road-demo starts it, with `more` options after.
    std::unique_ptr<ChildProcess> StartShell(std::vector<std::string> more = {}) const {
        std::vector<std::string> args{
            kShell,    "run",        Package().string(),
            "--data",  Data(),       "--platform",
            "android", "--activity", (Package() / "settings/activity.json").string()};
        args.insert(args.end(), more.begin(), more.end());
        return std::make_unique<ChildProcess>(args);
    }
    std::pair<int, std::string> RunShell(std::vector<std::string> more = {}) const {
        auto shell = StartShell(std::move(more));
        const int code = shell->Wait(std::chrono::seconds(120));
        return {code, shell->Output()};
    }
    // The patch and split pack downloads in an access log.
    static std::size_t PackRequests(const std::string& log) {
        return CountOf(log, "/upd/and/update.upk") + CountOf(log, "/upd/and/appSpliteUpk");
    }

    TempDir dir{"kiln-road-"};
    std::unique_ptr<ChildProcess> game;
    int gamePort = 0;
    int webPort = 0;
};

// The login token the sample's activity file gives the player: a secret no log may show.
const std::string kToken = "road-token-5f1c9e";

// What the first run's update prints: the patch chain 5 -> 6 -> 7 with the versions shown.
const std::vector<std::string> kUpdateChain = {
    "[update] version 1.2.5\n",
    "[update] state checkServerDeliver\n",
    "[update] state check: Checking the version\n",
    "[update] version 1.2.5, newest 1.2.7\n",
    "[update] state load: Downloading \n",
    "[update] state code: Unpacking \n",
    "[update] progress 100% Unpacking 0.07/0.07MB\n",
    "[update] state load: Downloading \n",
    "[update] version 1.2.6, newest 1.2.7\n",
    "[update] state code: Unpacking \n",
    "[update] progress 100% Unpacking 0.01/0.01MB\n",
    "[update] version 1.2.7\n",
    "[update] state preload: Loading the road\n",
    "[update] state done: Up to date\n",
};
// A run that finds nothing due: no download, straight to the preload with the texts of content
// version 7.
const std::vector<std::string> kNothingDue = {
    "[update] version 1.2.7\n",
    "[update] state checkServerDeliver\n",
    "[update] state check: Checking the version\n",
    "[update] state preload: Loading the road to the hall\n",
    "[update] state done: Up to date\n",
};

const std::vector<std::string> kWholeRoad = {
    "[road] Main: scripts of content version 7, resource version 7, shown version 1.2.7",
    "[road] server list: game server Road at 127.0.0.1:",
    "[road] net status event_connection_succeed",
    "SDKHelper:LoginSuccess()",
    "[road] logged in through the channel as Wanderer (user id road-player)",
    "[road] send 1001 ",
    "[road] logged in as Wanderer road-player",
    "[road] role Wanderer road-player, level 3, gold 120, on map 1001",
    "[road] the server says \"heard: hello from the road\"",
    "[road] from the split packs: The wanderer's parts: a cloak, a staff and a lantern. The "
    "guard's parts: a helmet, a shield and a horn.",
    "[road] screen: BagButton clicked",
    "[road] screen: QuestButton clicked",
    "[road] screen: CloseButton clicked",
    "[road] screen RoadScreen closed",
    "[road] map m1002 loaded, map id 1002",
    "[road] route on map m1002: 150,0,50,",
    "[road] in play",
    "[road] quit: the road is done",
    "[road] back key: asking the channel to exit",
    "Warning: HqSDKHelper.DoExit",
    "[road] quit panel open: Leave the road?",
    "[road] quit panel: OK",
    "[road] DisposeGame: the road ends",
};

TEST_F(Road, TheWholeRoadThenASecondRunFindsNothingDue) {
    StartUpdateServer();
    auto [code, output] = RunShell();
    ASSERT_EQ(code, 0) << output;
    EXPECT_TRUE(InOrder(output, kUpdateChain));
    EXPECT_TRUE(InOrder(output, kWholeRoad));
    EXPECT_EQ(output.find("Error: "), std::string::npos) << output;
    // The patch chain 5 -> 6 -> 7 and both split packs came from the update server.
    const std::string first = AccessLog();
    for (const char* file :
         {"/upd/and/versionData.txt", "/upd/and/update.upk5", "/upd/and/update.upk6",
          "/upd/and/appSpliteUpk3_1", "/upd/and/appSpliteUpk3_2", "/post/server/curTimeT",
          "/post/server/server_list"})
        EXPECT_NE(first.find(file), std::string::npos) << file << "\n" << first;
    // The game server saw the login (without its token) and the map change.
    const std::string seen = game->Output();
    EXPECT_TRUE(InOrder(
        seen,
        {"connection 1 opened", "request 1001 stamp 2 login of \"road-player\"", "request 1002",
         "request 1003", "request 769", "-> 770 {\"map\":\"m1002\"", "connection 1 closed"}));
    EXPECT_EQ(output.find(kToken), std::string::npos) << output;
    EXPECT_EQ(seen.find(kToken), std::string::npos) << seen;
    // The downloaded packs are gone once unpacked.
    for (const char* pack : {"update.upk5", "update.upk6", "appSpliteUpk3_1", "appSpliteUpk3_2"})
        EXPECT_FALSE(fs::exists(Cache() / pack)) << pack;

    auto [again, second] = RunShell();
    ASSERT_EQ(again, 0) << second;
    EXPECT_TRUE(InOrder(second, kNothingDue));
    EXPECT_EQ(second.find("[update] state load"), std::string::npos) << second;
    EXPECT_TRUE(InOrder(second, kWholeRoad));
    EXPECT_NE(second.find("[road] split packs already in"), std::string::npos) << second;
    EXPECT_EQ(PackRequests(AccessLog()), PackRequests(first)) << AccessLog();
}

// Nobody answers at the update server's address: the error dialog is answered with a retry
// twice, then with the quit, and the run ends with the reason before the scripts start.
TEST_F(Road, TheUpdateServerDownAtStartIsRetriedThenEndsTheRunWithTheReason) {
    StartUpdateServer();
    const int port = webPort;
    StopUpdateServer();
    PointAt(port);
    auto [code, output] = RunShell({"--retries", "2"});
    EXPECT_EQ(code, 1) << output;
    EXPECT_TRUE(InOrder(
        output,
        {"[update] state error", "AssetsBehaviour: error dialog answered: retry 1 of 2",
         "[update] state error", "AssetsBehaviour: error dialog answered: retry 2 of 2",
         "[update] state error", "AssetsBehaviour: error dialog answered: quit (retries used up)",
         "kiln-shell: the update failed: ", "(still failing after 2 retries in a row)"}));
    EXPECT_EQ(output.find("[road] Main"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(Cache() / "lua/lua.kiln3d"));
}

// The first run is cut off while the first patch downloads on a slow line: nothing of the
// patch is installed; the next run resumes the download where it stopped and goes on.
TEST_F(Road, APatchCutInTheMiddleIsResumedByTheNextRunAndNothingIsHalfInstalled) {
    StartUpdateServer(16 * 1024);
    const auto packSize = fs::file_size(kRoad / "www/upd/and/update.upk5");
    {
        auto shell = StartShell();
        // The update's own progress line says that part of the pack has come; then the run
        // is cut off, and what is on the disk is looked at once the shell is gone.
        ASSERT_TRUE(shell->WaitForOutput("Downloading 0.02/0.07MB")) << shell->Output();
        ASSERT_TRUE(shell->Running()) << shell->Output();
        shell->Signal(SIGKILL);
        shell->Wait();
        std::uintmax_t got = 0;
        for (const auto& entry : fs::directory_iterator(Cache()))
            if (entry.path().filename().string().rfind("update.upk5.part", 0) == 0)
                got += entry.file_size();
        EXPECT_GT(got, 0u);
        EXPECT_LT(got, packSize);
    }
    // Still content version 5: no record of a newer version, no file of the patch unpacked.
    EXPECT_FALSE(fs::exists(Cache() / "lua/lua.kiln3d"));
    EXPECT_FALSE(fs::exists(Cache() / "filler/filler.kiln3d"));
    EXPECT_FALSE(fs::exists(Cache() / "update.upk5"));
    const std::string local = TempDir::ReadFile(Cache() / "versionData");
    EXPECT_TRUE(local.empty() || local.rfind("3;5;", 0) == 0) << local;

    // The server comes back at full speed on its address (the first run keeps the update
    // addresses it used in the download cache).
    const int port = webPort;
    StopUpdateServer();
    StartUpdateServer(0, port);
    const std::size_t firstRun = AccessLog().size();
    auto [code, output] = RunShell();
    ASSERT_EQ(code, 0) << output;
    EXPECT_TRUE(InOrder(output, kWholeRoad));
    // The second run asked only for the rest of the first patch.
    const std::string log = AccessLog().substr(firstRun);
    std::uintmax_t sent = 0;
    for (std::size_t at = log.find("GET /upd/and/update.upk5 "); at != std::string::npos;
         at = log.find("GET /upd/and/update.upk5 ", at + 1)) {
        const std::string line = log.substr(at, log.find('\n', at) - at);
        sent += std::stoull(line.substr(line.rfind(' ') + 1));
    }
    EXPECT_GT(sent, 0u) << log;
    EXPECT_LT(sent, packSize) << log;
}

// The game server dies while the game runs: the lost link reaches the scripts as the
// connection's statuses, the automatic reconnect is refused, and the next request ends in
// the failure status; the game quits on its own.
TEST_F(Road, TheGameServerKilledDuringPlayReachesTheScriptsAsTheStatusSequence) {
    StartUpdateServer();
    // The road plays for a minute, not its usual moment, so that it is still in play however
    // long a loaded machine takes to see the link go; the kill ends the play.
    ASSERT_EQ(setenv("ROAD_PLAY_SECONDS", "60", 1), 0);
    auto shell = StartShell();
    unsetenv("ROAD_PLAY_SECONDS");
    ASSERT_TRUE(shell->WaitForOutput("[road] in play")) << shell->Output();
    game->Signal(SIGKILL);
    game->Wait();
    const int code = shell->Wait();
    const std::string output = shell->Output();
    ASSERT_EQ(code, 0) << output;
    EXPECT_TRUE(InOrder(output, {"[road] in play", "[road] net status event_connection_timeout",
                                 "[road] the reconnect failed, one more request",
                                 "[road] net status event_connection_fail",
                                 "[road] the game server is gone after event_connection_succeed, ",
                                 "[road] quit: game server lost"}));
    EXPECT_EQ(output.find("[road] quit: the road is done"), std::string::npos) << output;
}

// A first run killed while the game runs leaves sound content: the next run finds nothing
// due and plays the whole road.
TEST_F(Road, ASecondRunAfterACutOffFirstRunPlaysTheWholeRoad) {
    StartUpdateServer();
    {
        auto shell = StartShell();
        ASSERT_TRUE(shell->WaitForOutput("[road] clicked through")) << shell->Output();
        shell->Signal(SIGKILL);
        EXPECT_EQ(shell->Wait(), 128 + SIGKILL);
    }
    const std::size_t before = PackRequests(AccessLog());
    auto [code, output] = RunShell();
    ASSERT_EQ(code, 0) << output;
    EXPECT_TRUE(InOrder(output, kWholeRoad));
    EXPECT_EQ(PackRequests(AccessLog()), before) << AccessLog();
}

}  // namespace
