// kiln-shell as a script developer runs it: the sample packages with their Lua bundles built by
// kiln-bundle, exit codes, start-up failures, the script-error count, signals and the command
// line's checks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/BundleBuilder.h"
#include "support/NginxServer.h"
#include "support/StatusReplies.h"
#include "support/TempDir.h"

// POSIX leaves this declaration to the program. The SIGTERM test passes it to posix_spawn so that
// the child gets the same environment as the test.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using kiln::test::RunKilnBundle;
using kiln::test::TempDir;

struct RunResult {
    // Stays -1 when the command could not be started or did not exit normally, a value no test
    // here expects.
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

const std::string kShell = std::string(KILN_BINARY_DIR) + "/apps/kiln-shell/kiln-shell";

// Runs the shell to its end and collects what it prints. The text goes through the system's
// command interpreter, so args is split at blanks and an empty string adds no argument.
RunResult RunShell(const std::string& args) {
    std::string cmd = kShell + " " + args + " 2>&1";
    RunResult r;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    // The pipe has been read to its end by now, so a long output cannot block the child while
    // pclose waits for it.
    int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Counts overlapping hits too, as the search resumes one character after the last hit: "aa" is
// found twice in "aaa".
size_t CountOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A copy of a sample package (examples/<name>) with its Lua bundle built the way the scripting
// guide says, and a data folder of its own.
class SamplePackage {
public:
    explicit SamplePackage(const std::string& name) {
        fs::copy(fs::path(KILN_SOURCE_DIR) / "examples" / name, Package(),
                 fs::copy_options::recursive);
        // Drops bundles that were already built in the source tree, so a test sees just those it
        // builds itself. The start-failure case without a Lua bundle depends on this.
        fs::remove_all(Package() / "streaming/and");
    }
    fs::path Package() const { return m_dir.Path() / "package"; }
    // Lies beside the package, not inside it, and stays the same for each Run of one object. That
    // is how a second run finds what the first one saved.
    std::string Data() const { return (m_dir.Path() / "data").string(); }
    // Writes a file of the package.
    void File(const std::string& relative, const std::string& text) const {
        m_dir.Write("package/" + relative, text);
    }
    // Replaces a script of the package's lua/ folder.
    void Script(const std::string& file, const std::string& text) const {
        // Changes the source script, which the shell sees once it is bundled, so call this before
        // BuildLuaBundle.
        m_dir.Write("package/lua/" + file, text);
    }
    // The Lua bundle and, when the sample has one, the configuration bundle.
    void BuildLuaBundle() const {
        // Both manifests lie in the package's lua/ folder, but each bundle gets a folder of its
        // own: streaming/and/lua/lua.kiln3d and streaming/and/config/config.kiln3d.
        for (const char* bundle : {"lua", "config"}) {
            const fs::path manifest = Package() / "lua" / (std::string(bundle) + ".manifest.json");
            if (!fs::exists(manifest)) continue;
            fs::create_directories(Package() / "streaming/and" / bundle);
            auto run = RunKilnBundle(
                {"build", manifest.string(),
                 (Package() / "streaming/and" / bundle / (std::string(bundle) + ".kiln3d"))
                     .string()});
            // A fatal assertion needs a function that returns void, and it leaves just that
            // function. The failure is recorded, and the test that called the helper goes on to
            // its next line.
            ASSERT_EQ(run.exitCode, 0) << run.err;
        }
        BuildContentBundles();
        BuildMaps();
    }
    // The sample's content bundles (loading panel, dialogs, textures, fonts, shaders), as
    // `make demo` builds them: bundles/<path>.manifest.json becomes streaming/and/<path>.kiln3d.
    void BuildContentBundles() const {
        const fs::path bundles = Package() / "bundles";
        // A sample without content bundles is valid, so a missing folder ends the step without a
        // failure.
        if (!fs::is_directory(bundles)) return;
        const std::string suffix = ".manifest.json";
        for (const auto& entry : fs::recursive_directory_iterator(bundles)) {
            const std::string rel = fs::relative(entry.path(), bundles).string();
            // The length test comes first because the sizes are unsigned and the subtraction below
            // would wrap for a short name. Using <= also skips a file called just
            // ".manifest.json", which would leave an empty bundle name.
            if (rel.size() <= suffix.size() ||
                rel.compare(rel.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            // Folders below bundles/ are kept: ui/loading.manifest.json has 24 characters, loses
            // the 14 of the suffix and becomes ui/loading.kiln3d.
            const fs::path out = Package() / "streaming/and" /
                                 (rel.substr(0, rel.size() - suffix.size()) + ".kiln3d");
            fs::create_directories(out.parent_path());
            auto run = RunKilnBundle({"build", entry.path().string(), out.string()});
            ASSERT_EQ(run.exitCode, 0) << run.err;
        }
    }
    // The sample's maps, as `make demo` builds them: kiln-map writes each map's files, and each
    // map file goes into its terrain bundle.
    void BuildMaps() const {
        const fs::path maps = Package() / "maps";
        if (!fs::is_directory(maps)) return;
        // Two passes over the folder: the first writes the map files of every drawing into
        // maps/out, the second packs them. One joint pass could reach a manifest before its map
        // files exist, as the order of a directory listing is unspecified.
        for (const auto& entry : fs::directory_iterator(maps)) {
            if (entry.path().extension() != ".txt") continue;
            const std::string cmd = std::string(KILN_BINARY_DIR) +
                                    "/apps/kiln-map/kiln-map build " + entry.path().string() + " " +
                                    (maps / "out").string();
            ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        }
        // The terrain bundles share this one flat folder, so it is made once, before the loop, and
        // a map's name alone must tell its bundle apart.
        fs::create_directories(Package() / "streaming/and/terrains");
        for (const auto& entry : fs::directory_iterator(maps)) {
            const std::string name = entry.path().filename().string();
            const std::string suffix = ".manifest.json";
            if (name.size() <= suffix.size() ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const std::string map = name.substr(0, name.size() - suffix.size());
            auto run = RunKilnBundle(
                {"build", entry.path().string(),
                 (Package() / "streaming/and/terrains" / (map + ".kiln3d")).string()});
            ASSERT_EQ(run.exitCode, 0) << run.err;
        }
    }
    // Replaces a text in the package's file `relative`.
    void Edit(const std::string& relative, const std::string& from, const std::string& to) const {
        // Replaces the first occurrence only. Include enough text around the value to make that
        // the right one.
        std::string text = TempDir::ReadFile(Package() / relative);
        const size_t at = text.find(from);
        // A text that is not there fails the test. Otherwise a change in the sample's file would
        // turn the edit into nothing, and the test would run with the wrong settings.
        ASSERT_NE(at, std::string::npos) << relative << ": " << from;
        m_dir.Write("package/" + relative, text.replace(at, from.size(), to));
    }
    RunResult Run(const std::string& options) const {
        // Passes --data itself, and the shell refuses that option twice. A test that needs another
        // data folder calls RunShell directly.
        return RunShell("run " + Package().string() + " --data " + Data() + " " + options);
    }

private:
    TempDir m_dir{"kiln-shell-test-"};
};

TEST(KilnShellTest, RunsTheHelloPackageForThreeFrames) {
    SamplePackage hello("hello");
    // The configuration's own lines are logged from the level INFO on.
    hello.Edit("scenes/Hello.json", "\"logLevel\": \"ERROR\"", "\"logLevel\": \"INFO\"");
    hello.BuildLuaBundle();
    RunResult r = hello.Run("--frames 3");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("HelloComponent:Start() hello from the sample package"),
              std::string::npos)
        << r.output;
    // The first and the third frame must be logged in that order, and no fourth: the limit of 3 is
    // reached and not passed.
    size_t f1 = r.output.find("HelloComponent:Update() frame 1");
    size_t f3 = r.output.find("HelloComponent:Update() frame 3");
    EXPECT_NE(f1, std::string::npos) << r.output;
    EXPECT_NE(f3, std::string::npos) << r.output;
    EXPECT_LT(f1, f3);
    EXPECT_EQ(r.output.find("frame 4"), std::string::npos);
    // The test never makes the data folder, so its cache folder must come from the run.
    EXPECT_TRUE(fs::is_directory(hello.Data() + "/cache"));
    // The configuration reports the selected row and its host.
    EXPECT_NE(r.output.find("GameConfig host:"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("platformTag:vurkTest"), std::string::npos) << r.output;
    // The splash ran the update (the sample runs from its installed content), whose completion
    // started the engine.
    const size_t done = r.output.find("VersionMgr.Done()");
    const size_t complete = r.output.find("AssetsBehaviour:Complete()");
    const size_t init = r.output.find("Engine:InitGame()");
    // These must be fatal and come before the comparisons. A text that is not found gives npos,
    // the largest size_t, so a missing "Complete" line would still pass as later than "Done".
    ASSERT_NE(done, std::string::npos) << r.output;
    ASSERT_NE(complete, std::string::npos) << r.output;
    ASSERT_NE(init, std::string::npos) << r.output;
    EXPECT_LT(done, complete);
    EXPECT_LT(complete, init);
    // The scripts ran from the bundle, and no error was logged.
    EXPECT_NE(r.output.find("Main(false): scripts loaded from the Lua bundle"), std::string::npos)
        << r.output;
    // The start-up texts came from the configuration bundle (their closing line).
    EXPECT_NE(r.output.find("versionUrl=http://127.0.0.1:8081/"), std::string::npos) << r.output;
    // The sample's map: a route through the gate, none once it is closed.
    EXPECT_NE(r.output.find("[hello] map m1001 route 100,0,250,"), std::string::npos) << r.output;
    // The empty route shows that the closed gate blocks the way that was found just before, on the
    // same map.
    EXPECT_NE(r.output.find("[hello] map m1001 gate closed, route \"\""), std::string::npos)
        << r.output;
    // Checked last, over the whole output: a run can exit with 0 and still have logged an error on
    // the way.
    EXPECT_EQ(r.output.find("Error:"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Exception:"), std::string::npos) << r.output;
}

TEST(KilnShellTest, TheCounterSampleKeepsItsCountAndQuitsByItself) {
    SamplePackage counter("counter");
    counter.BuildLuaBundle();
    // Both starts use one data folder, so the saved count has to go from 1 to 2. A new
    // SamplePackage per start would print 1 twice.
    for (int start = 1; start <= 2; ++start) {
        RunResult r = counter.Run("");  // no limit: the game quits by itself
        const std::string n = std::to_string(start);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        // One search for four joined lines checks their order and also that nothing is logged
        // between them. The number in the last line equals the one in the first, so the count
        // rises once per start.
        EXPECT_NE(r.output.find("[counter] start number " + n +
                                " with this data folder\n"
                                "[counter] timer: 0.2 s of game time have passed\n"
                                "[counter] coroutine: 0.1 s later, quitting after some frames\n"
                                "[counter] DisposeGame: the counter stays at " +
                                n + "\n"),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(r.output.find("Error:"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Exception:"), std::string::npos) << r.output;
        // The only warnings are the channel bridge's own life-cycle lines, which go to the
        // engine log whatever the log level.
        std::string rest = r.output;
        // Each known line is taken out once at most, so a second copy of it would remain and fail
        // the check below, like any other warning.
        for (const char* line : {"Warning: SDKParent.Awake()\n", "Warning: SDKParent.Init()\n",
                                 "Warning: SDKParent.Start()\n"})
            if (const size_t at = rest.find(line); at != std::string::npos)
                rest.erase(at, std::string(line).size());
        EXPECT_EQ(rest.find("Warning:"), std::string::npos) << r.output;
    }
}

// The re-skinned sample as `make reskin` builds it: its bundles disguised by kiln-bundle, then
// found and read back by the shell, as an iPhone edition and as the Linux player.
TEST(KilnShellTest, TheReSkinnedSampleStartsMainFromItsDisguisedBundles) {
    SamplePackage reskin("reskin");
    reskin.Edit("scenes/Reskin.json", "\"logLevel\": \"ERROR\"", "\"logLevel\": \"INFO\"");
    reskin.BuildLuaBundle();
    const fs::path installed = reskin.Package() / "streaming/and";
    // Lies outside the package, so the plain bundleInfos.txt kept there is not among the files the
    // shell is started on.
    const fs::path record = reskin.Package().parent_path() / "record";
    auto run = RunKilnBundle({"disguise", installed.string(), "--config",
                              (reskin.Package() / "scenes/Reskin.json").string(), "--record",
                              record.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // With the plain names gone from the installed folder, the start below cannot succeed by
    // reading an undisguised bundle.
    EXPECT_FALSE(fs::exists(installed / "lua/lua.kiln3d"));
    EXPECT_FALSE(fs::exists(installed / "bundleInfos.txt"));
    EXPECT_TRUE(fs::exists(record / "bundleInfos.txt"));
    // The empty string passes no --platform option. Neither run has a frame limit, so each depends
    // on the script quitting by itself.
    for (const char* platform : {"--platform ios", ""}) {
        RunResult r = reskin.Run(platform);
        EXPECT_EQ(r.exitCode, 0) << platform << r.output;
        const size_t main =
            r.output.find("[reskin] Main: scripts read from the disguised Lua bundle");
        ASSERT_NE(main, std::string::npos) << platform << r.output;
        // Searched from the position of the Main line, so quitting has to come after it.
        EXPECT_NE(r.output.find("[reskin] quitting", main), std::string::npos)
            << platform << r.output;
        // The start-up texts came from the disguised configuration bundle (their closing line).
        EXPECT_NE(r.output.find("versionUrl=http://127.0.0.1:8081/"), std::string::npos)
            << platform << r.output;
        EXPECT_EQ(r.output.find("Error:"), std::string::npos) << platform << r.output;
        EXPECT_EQ(r.output.find("Exception:"), std::string::npos) << platform << r.output;
    }
}

// An edition whose bundles kiln-bundle moved to random paths: the start-up reads the random
// path map and finds its configuration and script bundles under their mapped paths.
TEST(KilnShellTest, ARandomlyPlacedEditionFindsItsBundlesThroughTheMap) {
    SamplePackage counter("counter");
    // Puts a second key behind the existing one, inside the same JSON object. The spelling of the
    // new key is part of the setting's name and must stay as it is.
    counter.Edit("scenes/Counter.json", "\"useLocalAssets\": true,",
                 "\"useLocalAssets\": true, \"isRandomBundelFilePathAndName\": true,");
    counter.Edit("scenes/Counter.json", "\"logLevel\": \"ERROR\"", "\"logLevel\": \"INFO\"");
    counter.BuildLuaBundle();
    // The word list and the work folder lie beside the package, so they do not mix with the
    // installed bundles that are moved.
    const fs::path words = counter.Package().parent_path() / "words.txt";
    std::ofstream(words) << "first\namber\nbirch\ncedar\ndune\nember\nfrost\nlast\n";
    const fs::path installed = counter.Package() / "streaming/and";
    auto run = RunKilnBundle({"randomize", installed.string(), "--words", words.string(), "--work",
                              (counter.Package().parent_path() / "work").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Fatal, because with a bundle still at its usual path the run below would prove nothing about
    // the map.
    ASSERT_FALSE(fs::exists(installed / "lua/lua.kiln3d"));
    RunResult r = counter.Run("");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("[counter] DisposeGame: the counter stays at 1"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("versionUrl=http://127.0.0.1:8081/"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Error:"), std::string::npos) << r.output;
}

// A start that stops ends the run with the error, its traceback and exit code 1.
struct StartCase {
    // Also the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    const char* mainLua;  // nullptr: no Lua bundle built
    // Both places must be filled: the test searches for each, and a null pointer cannot be turned
    // into a string.
    const char* expected[2];
};
// GoogleTest finds this overload by the argument's type and then prints the case's name in
// messages instead of the bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class KilnShellStartFailure : public ::testing::TestWithParam<StartCase> {};

// Runs once per StartCase. The exit code and the opening words of the message are the same for all
// cases; the expected parts tell the causes apart.
TEST_P(KilnShellStartFailure, ExitsOneWithTheErrorAndItsTraceback) {
    const StartCase& c = GetParam();
    SamplePackage hello("hello");
    // Without a script nothing is built, and the constructor has emptied the bundle folder, so the
    // shell finds no Lua bundle at all.
    if (c.mainLua != nullptr) {
        hello.Script("Main.lua", c.mainLua);
        hello.BuildLuaBundle();
    }
    RunResult r = hello.Run("--frames 3");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("kiln-shell: the scripts did not start: "), std::string::npos)
        << r.output;
    for (const char* part : c.expected)
        EXPECT_NE(r.output.find(part), std::string::npos) << part << "\n" << r.output;
    // It stops in the frame the update completed in: no frame runs after the failed start.
    EXPECT_NE(r.output.find("AssetsBehaviour:Complete()"), std::string::npos) << r.output;
    // Looks for frame 2, as the component may already have logged frame 1 when the start fails.
    EXPECT_EQ(r.output.find("HelloComponent:Update() frame 2"), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KilnShellStartFailure,
    ::testing::Values(
        StartCase{"SyntaxError", "function Main(\n", {"Main.lua:2:", "did not start: Main.lua:2"}},
        StartCase{"ErrorInMain",
                  "local function deep() error('cannot start') end\nfunction Main() deep() end\n",
                  {"Main.lua:1: cannot start", "stack traceback:\n"}},
        StartCase{
            "NoLuaBundle", nullptr, {"file not found: Common/Global.lua", "no Lua bundle at "}}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// An edition that updates, with no update server to ask: the update's error ends the run.
// The sample updating from a loopback server: the update's state lines come in order, the game
// starts; once the server is gone the error dialog's retries are taken and the run ends with
// the reason and exit code 1.
TEST(KilnShellTest, TheSampleUpdatesFromTheServerAndRetriesWhenItIsGone) {
    SamplePackage hello("hello");
    // Held by pointer so that the test can stop the server halfway by resetting it, while the
    // package keeps the addresses it was given.
    auto nginx = std::make_unique<kiln::test::NginxServer>();
    hello.Edit("scenes/Hello.json", "\"useLocalAssets\": true", "\"useLocalAssets\": false");
    // Both addresses must point to the test server before the run: the status reply is placed
    // below /post/, the version file below /upd/.
    hello.Edit("settings/platforms.json", "\"host\": \"http://127.0.0.1:8080/\"",
               "\"host\": \"" + nginx->Url("/post/") + "\"");
    hello.Edit("settings/platforms.json", "\"versionUrl\": \"http://127.0.0.1:8081/\"",
               "\"versionUrl\": \"" + nginx->Url("/upd") + "\"");
    // The same text is placed on the server below, so the check finds equal versions and ends as
    // up to date.
    hello.File("resources/versionData.txt", "and;3;1.2;5=0;1.2.5;30;;");
    hello.BuildLuaBundle();
    nginx->WriteFile("post/server/curTimeT", kiln::test::NormalStatusReply());
    nginx->WriteFile("upd/and/versionData.txt", "and;3;1.2;5=0;1.2.5;30;;");

    RunResult r = hello.Run("--frames 200");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Each search starts at the last hit, so the lines must appear in this order, with other
    // output allowed between them.
    size_t last = 0;
    for (const char* line :
         {"[update] state checkServerDeliver\n", "[update] state check: Checking the version\n",
          "[update] state done: Up to date\n", "AssetsBehaviour:Complete()",
          "[hello] Main(false): scripts loaded from the Lua bundle"}) {
        const size_t at = r.output.find(line, last);
        ASSERT_NE(at, std::string::npos) << line << "\n" << r.output;
        last = at;
    }
    EXPECT_EQ(CountOf(r.output, "Engine:InitGame()"), 1u) << r.output;
    // The server's own log proves that the version file was asked for; the shell's output alone
    // could not.
    EXPECT_NE(nginx->AccessLog().find("/upd/and/versionData.txt"), std::string::npos);

    nginx.reset();  // the server goes away
    // Two retries mean three dialogs: the first two are answered with a retry, the third with
    // quit. The 2000 frames leave room for all of them, and the run must end with the failure
    // before they are used up.
    RunResult gone = hello.Run("--frames 2000 --retries 2");
    EXPECT_EQ(gone.exitCode, 1) << gone.output;
    EXPECT_NE(gone.output.find("AssetsBehaviour: error dialog answered: retry 1 of 2"),
              std::string::npos)
        << gone.output;
    EXPECT_NE(gone.output.find("AssetsBehaviour: error dialog answered: retry 2 of 2"),
              std::string::npos)
        << gone.output;
    EXPECT_NE(gone.output.find("AssetsBehaviour: error dialog answered: quit (retries used up)"),
              std::string::npos)
        << gone.output;
    EXPECT_NE(gone.output.find("kiln-shell: the update failed: "), std::string::npos)
        << gone.output;
    EXPECT_NE(gone.output.find("(still failing after 2 retries in a row)"), std::string::npos)
        << gone.output;
    // The game must not start after a failed update, even though an earlier run with this data
    // folder succeeded.
    EXPECT_EQ(gone.output.find("Engine:InitGame()"), std::string::npos) << gone.output;
}

TEST(KilnShellTest, TheDialogOptionsAreChecked) {
    SamplePackage hello("hello");
    // Covers a missing value, numbers below and above the range, a word in place of a number, an
    // unknown choice and a repeated option. Code 2 marks a bad command line, while 1 stands for a
    // run that failed.
    for (const char* args : {"--retries", "--retries -1", "--retries 101", "--retries x",
                             "--app-update", "--app-update later", "--retries 1 --retries 2"}) {
        RunResult r = hello.Run(args);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
    }
    RunResult help = RunShell("run --help");
    EXPECT_NE(help.output.find("--app-update A"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("--retries N"), std::string::npos) << help.output;
}

TEST(KilnShellTest, AnUpdateThatFailsEndsTheRunWithItsReason) {
    SamplePackage hello("hello");
    hello.Edit("scenes/Hello.json", "\"useLocalAssets\": true", "\"useLocalAssets\": false");
    // Changes the host's port alone, from 8080 to 9, and relies on no server answering there. The
    // failure has to come within the 30 frames given below.
    hello.Edit("settings/platforms.json", "http://127.0.0.1:8080/", "http://127.0.0.1:9/");
    hello.BuildLuaBundle();
    RunResult r = hello.Run("--frames 30");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // No --retries is given here, and the run still ends with the reason instead of waiting for an
    // answer to a dialog.
    EXPECT_NE(r.output.find("kiln-shell: the update failed: "), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Engine:InitGame()"), std::string::npos) << r.output;
}

constexpr const char* kFailingFrames = R"(
function Main()
  UpdateBeat:Add(function() error("beat failed") end)
  coroutine.start(function() coroutine.step() error("routine failed") end)
end
)";

TEST(KilnShellTest, ABoundedRunCountsScriptErrorsAndExitsOne) {
    SamplePackage hello("hello");
    hello.Script("Main.lua", kFailingFrames);
    hello.BuildLuaBundle();
    RunResult r = hello.Run("--frames 3");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // Each error reaches the console with its traceback; the frames went on.
    EXPECT_EQ(CountOf(r.output, "Main.lua:3: beat failed\nstack traceback:"), 2u) << r.output;
    // The coroutine waits one step and then fails. The error ends it, so this is counted once,
    // while the beat fails in two of the three frames: 2 + 1 gives the 3 errors reported below.
    EXPECT_EQ(CountOf(r.output, "Main.lua:4: routine failed\nstack traceback:"), 1u) << r.output;
    EXPECT_NE(r.output.find("HelloComponent:Update() frame 3"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("kiln-shell: 3 script errors during the run"), std::string::npos)
        << r.output;

    // The option changes the exit code alone: the same three errors are still counted and
    // reported.
    RunResult allowed = hello.Run("--frames 3 --ignore-script-errors");
    EXPECT_EQ(allowed.exitCode, 0) << allowed.output;
    EXPECT_NE(allowed.output.find("3 script errors"), std::string::npos) << allowed.output;
}

TEST(KilnShellTest, SigtermRunsTheQuitSequenceAndExitsWith143) {
    SamplePackage hello("hello");
    // The script leaves three traces to look for: a saved number, the word "running" once frames
    // are being run, and "disposed" when the game is closed.
    hello.Script("Main.lua", R"(
function Main()
  Preferences.SetInt("runs", Preferences.GetInt("runs", 0) + 1)
  UpdateBeat:Add(function() if Time.frameCount == 2 then Log.Info("running") end end)
end
function DisposeGame() Log.Info("disposed") end
)");
    hello.BuildLuaBundle();
    const std::string out = (hello.Package() / "out.txt").string();
    const std::string pkg = hello.Package().string();
    const std::string data = hello.Data();
    // Spawned directly instead of through RunShell, because the test needs the shell's own process
    // id to signal it, and needs to read its output while it runs.
    std::vector<std::string> all{kShell, "run", pkg, "--data", data};
    std::vector<char*> argv;
    // argv points into the strings of all, so that vector must not change or go away before the
    // spawn. The null pointer added below marks the end of the list.
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to a file, which can be polled during the run. The order matters: descriptor 1
    // is opened on the file first, then 2 is made a copy of it, so both streams land there.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    // Returns 0 or an error number directly. The child's id is valid only on 0, so the check is
    // fatal and no signal is sent to a wrong process.
    ASSERT_EQ(posix_spawn(&pid, kShell.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Waits (up to 20 s) until the game runs frames, without a timing assert.
    for (int i = 0; i < 2000 && TempDir::ReadFile(out).find("running") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(pid, SIGTERM);
    int status = 0;
    // Waits again when a signal interrupts the call. Once it returns the child has ended, so the
    // file read next is complete.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const std::string output = TempDir::ReadFile(out);
    // The shell must catch the signal and exit by itself. A process ended by SIGTERM's default
    // action would not count as exited, and there would be no exit status to read.
    ASSERT_TRUE(WIFEXITED(status)) << output;
    // SIGTERM is 15 on Linux, so this is 143.
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << output;
    EXPECT_NE(output.find("disposed"), std::string::npos) << output;
    // The engine saved the preference the scripts changed.
    EXPECT_NE(TempDir::ReadFile(data + "/preferences.json").find("runs"), std::string::npos);
}

TEST(KilnShellTest, ADataFolderThatCannotBeMadeIsReportedWithTheSystemsReason) {
    SamplePackage hello("hello");
    hello.BuildLuaBundle();
    TempDir blocked;
    // A plain file stands where a parent folder is needed. Making "file/data" below it fails with
    // ENOTDIR, whose system text is the "Not a directory" expected at the end.
    blocked.Write("file", "not a folder");
    RunResult r = RunShell("run " + hello.Package().string() + " --frames 1 --data " +
                           (blocked.Path() / "file/data").string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("cannot make the data folder"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Not a directory"), std::string::npos) << r.output;
}

TEST(KilnShellTest, AnActivityFileThatCannotBeReadIsReportedWithItsFault) {
    SamplePackage hello("hello");
    // No Lua bundle is built, as both runs have to end on the activity file.
    TempDir dir;
    // Valid JSON with a value that is not accepted, so reading the file works and the check of its
    // settings has to refuse it.
    dir.Write("activity.json", "{\"purchase\": \"always\"}");
    const std::string file = (dir.Path() / "activity.json").string();
    struct Case {
        std::string path;
        std::string reason;
    };
    // The first message must name the file and the setting at fault. The second path does not
    // exist, so that run fails earlier, at reading.
    for (const Case& c : {Case{file, file + ": activity settings: \"purchase\" must be"},
                          Case{file + ".missing", "activity settings: cannot read"}}) {
        RunResult r = RunShell("run " + hello.Package().string() +
                               " --platform android --frames 1 --activity " + c.path);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << r.output;
    }
}

TEST(KilnShellTest, HelpAndBadArguments) {
    RunResult help = RunShell("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("kiln-shell run PACKAGE"), std::string::npos);
    RunResult runHelp = RunShell("run --help");
    EXPECT_EQ(runHelp.exitCode, 0);
    EXPECT_NE(runHelp.output.find("--ignore-script-errors"), std::string::npos);
    EXPECT_NE(runHelp.output.find("--activity FILE"), std::string::npos);
    EXPECT_NE(runHelp.output.find("Exit codes"), std::string::npos);
    // The package x is a bare name that the tests do not create. Code 2 therefore shows that the
    // arguments are checked before the package is opened, since a missing package alone gives 1,
    // as the last case shows. 3000000000 is above the int32 limit of 2147483647. The words inf and
    // nan and the number 0x10 are forms that strtod would accept, yet they must be refused.
    struct Case {
        const char* args;
        int exitCode;
    } cases[] = {
        {"", 2},
        {"run", 2},
        {"help", 0},
        {"run x -h", 0},
        {"run x --frames abc", 2},
        {"run x --frames 3000000000", 2},
        {"run x --frames -1", 2},
        {"run x --frames 1.5", 2},
        {"run x --seconds inf", 2},
        {"run x --seconds nan", 2},
        {"run x --seconds -2", 2},
        {"run x --seconds 0x10", 2},
        {"run x --frames 1 --frames 2", 2},
        {"run x --data a --data b", 2},
        {"run x --frames 1 --seconds 1", 2},
        {"run x --platform beos", 2},
        {"run x y", 2},
        {"run x --activity", 2},
        {"run x --activity a.json --activity b.json", 2},
        {"run /nonexistent/package --frames 1", 1},
    };
    // Non-fatal, with the arguments in the message, so one wrong code does not hide the cases
    // after it.
    for (const auto& c : cases) EXPECT_EQ(RunShell(c.args).exitCode, c.exitCode) << c.args;
}

}  // namespace
