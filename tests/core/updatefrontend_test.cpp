// The update front end as the running shell wires it: the states and progress on the loading
// panel and the terminal, the dialogs and their headless answers, the start of the game, the
// in-game re-check, and the loading panel's own behaviour on the sample package's template.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <thread>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "assets/UpdateQueries.h"
#include "core/AppConfigInfo.h"
#include "core/AssetsBehaviour.h"
#include "core/Engine.h"
#include "core/FileTool.h"
#include "core/GameConfig.h"
#include "core/LoadingPanel.h"
#include "core/LogPanel.h"
#include "core/ShellStartUp.h"
#include "core/SplashPanel.h"
#include "core/Util.h"
#include "engine/Application.h"
#include "engine/BoxCollider.h"
#include "engine/BuiltinComponents.h"
#include "engine/Package.h"
#include "engine/Quaternion.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "luabridge/LuaClientTovi.h"
#include "luabridge/ShellLua.h"
#include "luavm/Lua.h"
#include "platform/SDKHelper.h"
#include "support/BundleBuilder.h"
#include "support/FaultServer.h"
#include "support/NginxServer.h"
#include "support/SavedAppFacts.h"
#include "support/StatusReplies.h"
#include "support/TempDir.h"
#include "support/WiredShell.h"
#include "uikit/UIEventListener.h"
#include "uikit/UILabel.h"
#include "uikit/UIPanel.h"
#include "update/LZ4Helper.h"
#include "update/PackFolder.h"
#include "update/VersionMgr.h"

namespace {

namespace fs = std::filesystem;
using kiln::test::BundleBuilder;
using kiln::test::TempDir;
using State = Core::VersionMgr::UpdateState;

// Reads from the example package in the source tree, so the tests run on the sample's own
// templates: renaming an object such as "trsContent" there breaks the lookups here.
std::string SampleTemplate(const std::string& file) {
    return TempDir::ReadFile(fs::path(KILN_SOURCE_DIR) / "examples/hello/bundles/ui" / file);
}

// The trailing spaces in "Downloading ", "Unpacking " and "Loading " matter: the figures are
// appended straight after the text, giving "Downloading 0.25/0.5KB". "Unpacking the app" has none,
// since that state shows no figures.
constexpr const char* kLanguage = R"(return {
  ["LanguageId/1/NeedUpdate"] = "Update needed",
  ["LanguageId/3/Notice"] = "Notice",
  ["LanguageId/5/Reconnet"] = "Network failed",
  ["LanguageId/7/CheckUpdate"] = "Checking",
  ["LanguageId/8/CheckDownload"] = "Downloading ",
  ["LanguageId/9/CheckRealease"] = "Unpacking ",
  ["LanguageId/10/CheckApkRealeas"] = "Unpacking the app",
  ["LanguageId/11/LoadAssetToMembery"] = "Loading ",
  ["LanguageId/12/UpdateFinish"] = "Up to date",
  ["LanguageId/13/Error"] = "Failed",
  ["LanguageId/16/ExitGame"] = "Quit",
}
)";

// A wired shell over a package that updates from nginx, with the sample's loading panel and
// dialog templates, a start-up text table and scripts whose Main notes itself in the error log.
class FrontEndTest : public ::testing::Test {
protected:
    // The loaders and the error log outlive a test, so both are emptied before a run as well as
    // after it. The shell already exists here, as members are built before SetUp.
    void SetUp() override {
        kiln::engine::RegisterBuiltinComponents();
        ClearLoaders();  // what a test before may have left loaded or marked missing
        Engine::SetLogError({});
        console = open_memstream(&consoleBuffer, &consoleSize);
    }
    // Empties the loaded assets, the record of files marked missing, the resource caches and the
    // cached Lua bytes. If the missing files stayed on record, a bundle that one test lacked could
    // stay unavailable to a later test that does provide it.
    static void ClearLoaders() {
        Core::AssetMgr::instance()->Clear();
        Core::AssetMgr::instance()->ClearNotExistFiles();
        Core::Utilities::Resourcer::ClearCacheAll();
        Core::Utilities::Resourcer::Clear();
        Core::Utilities::Resourcer::ClearLuaBytes();
    }
    void TearDown() override {
        ClearLoaders();
        // The shell goes before the console is closed, so its own shutdown still has an open
        // stream to print to. The memory stream leaves its buffer to the caller, which frees it
        // only after the close.
        shell.reset();
        Core::UpdateQueries::Reset();
        Engine::SetLogError({});
        std::fclose(console);
        std::free(consoleBuffer);
    }

    // Both arguments are spliced into JSON text: gameConfigExtra after the last field of
    // GameConfig, objects after the last object of the scene. A value that adds something
    // therefore has to start with a comma, as in , "debugFlg": true. Call this before Start, which
    // loads what is on disk.
    void WritePackage(const std::string& gameConfigExtra = "", const std::string& objects = "") {
        TempDir& pkg = shell->package;
        pkg.Write("package.json", R"({"name": "front", "scenes": ["Start"]})");
        pkg.Write("scenes/Start.json",
                  R"({"name": "Start", "objects": [{"name": "GameConfig", "components": [
            {"type": "GameConfig", "fields": {"platformTag": "vurkTest", "useLocalAssets": false,
            "logLevel": "INFO")" +
                      gameConfigExtra + R"(}}]},
            {"name": "UIRoot", "layer": 5, "children": [{"name": "Camera", "tag": "UICamera2D",
            "layer": 5, "components": [{"type": "Camera"}]}]})" +
                      objects + "]}");
        pkg.Write("settings/platforms.json",
                  "{\"vurkTest\": {\"host\": \"" + nginx.Url("/post/") + "\", \"webUrl\": \"" +
                      nginx.Url("/upd") + "\", \"versionUrl\": \"" + nginx.Url("/upd") + "\"}}");
        // The installed version record. Tests that want nothing to update serve this same string
        // from the server; those that want an update serve a changed one. The leading "and" is
        // also the name of the streaming directory below.
        pkg.Write("resources/versionData.txt", "and;3;1.2;5=0;1.2.5;30;;");
        // One bundle to preload, which is where the total in "Loading 0/1" comes from.
        pkg.Write("resources/preloadFiles.txt", "1;common/ui");
        const fs::path streaming = pkg.Path() / "streaming/and";
        for (const char* dir : {"lua", "config", "main", "shader", "texture/loadbg", "common"})
            fs::create_directories(streaming / dir);
        BundleBuilder("common/ui").Text("ui", "shared").WriteTo(streaming / "common/ui.kiln3d");
        // Main leaves "main ran" in the error log, the mark the tests wait for and count to see
        // whether and how often the game started. DisposeGame leaves "disposed", the mark of a
        // tear-down. Changing either text breaks those checks.
        BundleBuilder("lua/lua")
            .Text("Common/Global.lua", "")
            .Text("Main.lua",
                  "function Main() Engine.AddContentToErrorLog('main ran') end\n"
                  "function DisposeGame() Engine.AddContentToErrorLog('disposed') end\n")
            .WriteTo(streaming / "lua/lua.kiln3d");
        BundleBuilder("config/config")
            .Text("language.lua", kLanguage)
            .WriteTo(streaming / "config/config.kiln3d");
        // The sample's files keep their mixed case, while bundle and template names are
        // lower-cased, so UI_LoadPanel.json goes into main/ui_loadpanel.kiln3d.
        for (const char* name :
             {"UI_LoadPanel", "UI_LoadConfirmPanel", "UI_LoadConfirmPanel2", "UI_LogPanel"}) {
            std::string lower = name;
            for (char& c : lower) c = static_cast<char>(std::tolower(c));
            BundleBuilder("main/" + lower)
                .Template(lower, nlohmann::json::parse(SampleTemplate(std::string(name) + ".json")))
                .WriteTo(streaming / "main" / (lower + ".kiln3d"));
        }
        BundleBuilder shaders("shader/shader");
        shaders.Writer().AddShader("Kiln-Unlit");
        shaders.WriteTo(streaming / "shader/shader.kiln3d");
        for (const char* name : {"bg01", "loadingbg1", "loadingbg2", "loadingbg3", "loadingbg4"})
            BundleBuilder(std::string("texture/loadbg/") + name)
                .Texture(name, BundleBuilder::MakePng(2, 2))
                .WriteTo(streaming / "texture/loadbg" / (std::string(name) + ".kiln3d"));
    }
    // What kiln-shell does between loading the package and running the frame loop, with the
    // terminal lines going to `console`.
    bool Start(AssetsBehaviour::DialogAnswers answers = {}) {
        std::string error;
        auto package = kiln::engine::Package::Load(shell->package.Path().string(), error);
        EXPECT_TRUE(package) << error;
        // EXPECT does not return, so a package that failed to load needs its own exit before it is
        // dereferenced.
        if (!package) return false;
        package->Apply();
        // The front end is a singleton and could still hold the answers and the console of an
        // earlier test; both are replaced here, before the start can open a dialog or print a
        // line.
        front().SetDialogAnswers(answers);
        front().SetConsole(console, false);
        return Core::ShellStartUp::Start(package->path);
    }
    // Steps frames until the condition holds and returns whether it did. A step is 0.02 s of game
    // time and at least 1 ms of real time, which lets server replies arrive. The limit of 5000
    // steps is 100 s of game time and 5 s or more of real time. The condition is asked before a
    // step, so no frame runs when it already holds, and once more at the end; it must bear being
    // asked repeatedly.
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            shell->player->Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) shell->player->Step(0.02f);
    }
    std::string Console() {
        // The stream updates the buffer address and the length on a flush, so reading without it
        // could miss the last lines. A copy is returned because later writes may move the buffer.
        std::fflush(console);
        return std::string(consoleBuffer, consoleSize);
    }
    static bool LogHas(const std::string& part) {
        return Engine::GetLogError().find(part) != std::string::npos;
    }
    static AssetsBehaviour& front() { return *AssetsBehaviour::instance(); }

    kiln::test::SavedAppFacts facts;
    kiln::test::NginxServer nginx;
    std::unique_ptr<kiln::test::WiredShell> shell =
        std::make_unique<kiln::test::WiredShell>("kiln-front-");
    std::FILE* console = nullptr;
    char* consoleBuffer = nullptr;
    size_t consoleSize = 0;
};

// Gives npos when the part is missing. That is the largest size_t, so a missing last line would
// pass an order check; the caller first asserts that the positions were found.
size_t At(const std::string& text, const std::string& part) {
    return text.find(part);
}

// Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice in
// "aaa".
int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(FrontEndTest, ARunShowsItsStatesInOrderAndStartsTheGameOnce) {
    WritePackage();
    nginx.WriteFile("post/server/curTimeT", kiln::test::NormalStatusReply());
    nginx.WriteFile("upd/and/versionData.txt", "and;3;1.2;5=0;1.2.5;30;;");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(FramesUntil([] { return LogHas("main ran"); })) << Console();
    Frames(5);
    const std::string out = Console();
    const size_t check = At(out, "[update] state check: Checking\n");
    const size_t preload = At(out, "[update] state preload: Loading \n");
    const size_t progress = At(out, "[update] progress 0% Loading 0/1\n");
    const size_t done = At(out, "[update] state done: Up to date\n");
    ASSERT_NE(check, std::string::npos) << out;
    ASSERT_NE(preload, std::string::npos) << out;
    ASSERT_NE(progress, std::string::npos) << out;
    ASSERT_NE(done, std::string::npos) << out;
    EXPECT_LT(check, preload);
    EXPECT_LT(preload, progress);
    EXPECT_LT(progress, done);
    // The completion started the game once and took the loading panel away.
    EXPECT_EQ(CountOf(Engine::GetLogError(), "main ran"), 1);
    EXPECT_FALSE(front().isShowLoadingPanel);
    EXPECT_EQ(front().Panel(), nullptr);
    EXPECT_TRUE(front().runFailure().empty());
}

TEST_F(FrontEndTest, WithTheStatusCheckThePreloadAndDoneShowNoText) {
    WritePackage();
    // The status reply differs from the normal one here: the inner JSON is encoded and wrapped as
    // the value of "isbos". The preload and done states then print no text, so their lines end
    // without a colon and the progress line ends after its percentage.
    const std::string inner = "{\"abcdsstatusvwxyq\":\"fghii1klmno\"}";
    nginx.WriteFile("post/server/curTimeT", "{\"isbos\":\"" + Util::Encode(inner) + "\"}");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(FramesUntil([] { return LogHas("main ran"); })) << Console();
    const std::string out = Console();
    // Both lines are searched as one string, so this also checks that nothing is printed between
    // them.
    EXPECT_NE(At(out, "[update] state preload\n[update] progress 0%\n"), std::string::npos) << out;
    EXPECT_NE(At(out, "[update] state done\n"), std::string::npos) << out;
}

// The progress line in each state, with the units the pending size chooses.
struct ProgressCase {
    const char* name;
    State state;
    // Picks the unit and the number of decimals, while cur and total are the amounts put into the
    // line: bytes when downloading and unpacking, plain counts in the preload.
    std::int64_t pendingSize;
    std::int32_t cur, total;
    std::string line;
};
void PrintTo(const ProgressCase& c, std::ostream* os) {
    *os << c.name;
}

class FrontEndProgressTest : public FrontEndTest,
                             public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(FrontEndProgressTest, ShowsTheLineAndTheBar) {
    const ProgressCase& c = GetParam();
    WritePackage();
    ASSERT_TRUE(Start());  // no frame yet: the update has not started
    front().CreateLoadPanel();
    LoadingPanel* panel = front().Panel();
    ASSERT_NE(panel, nullptr);
    front().SetLoadingTotal(c.pendingSize);
    front().State(static_cast<int>(c.state));
    front().Progerss(c.cur, c.total);
    EXPECT_EQ(front().ProgressLine(), c.line);
    EXPECT_EQ(panel->stateDes()->GetText(), c.line);
    EXPECT_FLOAT_EQ(front().SliderValue(), static_cast<float>(c.cur) / c.total);
    EXPECT_FLOAT_EQ(panel->slider()->GetValue(), static_cast<float>(c.cur) / c.total);
    // A call without a total changes nothing.
    front().Progerss(1, 0);
    EXPECT_EQ(front().ProgressLine(), c.line);
    EXPECT_FLOAT_EQ(front().SliderValue(), static_cast<float>(c.cur) / c.total);
}

// With 499 bytes pending the unit is KB: 256 / 1024 = 0.25 and 512 / 1024 = 0.5. With 500 it is MB
// with two decimals: 262144 / 1048576 = 0.25 and 524288 / 1048576 = 0.50. With 10485760 one
// decimal is left: 5.0/10.0. The two pairs of neighbouring sizes, 499 and 500, pin the exact
// border.
INSTANTIATE_TEST_SUITE_P(
    States, FrontEndProgressTest,
    ::testing::Values(
        ProgressCase{"below_500_bytes_in_KB", State::load, 499, 256, 512, "Downloading 0.25/0.5KB"},
        ProgressCase{"from_500_bytes_in_MB_two_decimals", State::load, 500, 262144, 524288,
                     "Downloading 0.25/0.50MB"},
        ProgressCase{"from_10_MB_one_decimal", State::code, 10485760, 5242880, 10485760,
                     "Unpacking 5.0/10.0MB"},
        ProgressCase{"preload_counts", State::preload, 0, 3, 7, "Loading 3/7"},
        ProgressCase{"first_run_unpacking", State::deCodeApp, 0, 1, 4, "Unpacking the app"},
        ProgressCase{"other_states_empty", State::check, 0, 1, 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontEndTest, TheLoadingPanelTurnsItsHighlightAndRewritesTheVersion) {
    WritePackage();
    ASSERT_TRUE(Start());
    front().CreateLoadPanel();
    LoadingPanel* panel = front().Panel();
    ASSERT_NE(panel, nullptr);
    // Under the 2D UI camera.
    EXPECT_EQ(panel->GetSceneObject()->GetTransform()->GetParent()->GetSceneObject()->GetName(),
              "Camera");

    panel->SetSliderValue(0.05f);
    EXPECT_FLOAT_EQ(panel->highlightSprite()->GetAlpha(), 0.5f);
    // The highlight turns backwards by 0.05 * 360 = 18 degrees, so z may read as -18 or as 342.
    // Adding 360 before fmod maps both to 342.
    const float z = panel->highlight()->GetLocalEulerAngles().z;
    EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), 342.0f, 1e-3f) << z;
    panel->SetSliderValue(0.5f);
    EXPECT_FLOAT_EQ(panel->highlightSprite()->GetAlpha(), 1.0f);

    // The current version's label takes over the first part of the new version when both have
    // three parts: 1.2.3 with 2.0.1 shows 2.2.3. A changed second part is not taken over, and with
    // two-part versions or a four-part new one the text stays as given. The new version's label
    // shows its text unchanged in all four cases.
    struct VersionCase {
        const char* ver;
        const char* newVer;
        const char* shown;
    };
    for (const VersionCase& v :
         {VersionCase{"1.2.3", "2.0.1", "2.2.3"}, VersionCase{"1.2.3", "1.4.0", "1.2.3"},
          VersionCase{"1.2", "2.0", "1.2"}, VersionCase{"1.2.3", "2.0.1.7", "1.2.3"}}) {
        panel->SetVersion(v.ver, v.newVer);
        EXPECT_EQ(panel->version()->GetText(), v.shown) << v.ver << " -> " << v.newVer;
        EXPECT_EQ(panel->newVersion()->GetText(), v.newVer);
    }

    // Unpacking the app on the first run hides both version labels. The same panel goes on to the
    // next state, which has to bring them back.
    panel->SetState(static_cast<int>(State::deCodeApp));
    EXPECT_FALSE(panel->version()->GetSceneObject()->IsActiveSelf());
    EXPECT_FALSE(panel->newVersion()->GetSceneObject()->IsActiveSelf());
    panel->SetState(static_cast<int>(State::load));
    EXPECT_TRUE(panel->version()->GetSceneObject()->IsActiveSelf());

    front().SetLoadPanelIsNormalLoader(true);
    EXPECT_FALSE(panel->stateDes()->GetSceneObject()->IsActiveSelf());
    EXPECT_FALSE(panel->version()->GetSceneObject()->IsActiveSelf());
    front().DestroyLoadPanel();
    EXPECT_FALSE(front().isShowLoadingPanel);
}

TEST_F(FrontEndTest, TheHiddenZonesActFromTheThirdTap) {
    WritePackage(R"(, "debugFlg": true)");
    ASSERT_TRUE(Start());
    front().CreateLoadPanel();
    LoadingPanel* panel = front().Panel();
    ASSERT_NE(panel, nullptr);
    Frames(1);  // the panel starts and sets up its zones
    ASSERT_NE(front().Panel(), nullptr);
    // A failed ASSERT in a lambda returns from the lambda and not from the test. The click is
    // raised through the zone's listener, so no pointer position is involved.
    auto tap = [&](const char* label) {
        kiln::engine::Transform* zone = panel->GetSceneObject()->GetTransform()->Find(
            std::string("trsContent/") + label + "/version");
        ASSERT_NE(zone, nullptr);
        kiln::uikit::UIEventListener::Get(zone->GetSceneObject())->OnClick();
    };
    const std::string host = AssetConst::localCacheURI + "hostURL.txt";
    Core::FileTool::WriteAllText(host, "http://elsewhere/");
    // The checks come before the tap, so the loop proves that taps one and two left the file and
    // the flag alone; the checks after it show that the third one acted.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(Core::FileTool::IsExistFile(host), true) << "tap " << i;
        EXPECT_FALSE(panel->isClear);
        tap("newVersion");
    }
    EXPECT_TRUE(panel->isClear);
    EXPECT_FALSE(Core::FileTool::IsExistFile(host));

    tap("version");
    tap("version");
    EXPECT_FALSE(panel->isLog);
    tap("version");
    EXPECT_TRUE(panel->isLog);
    EXPECT_EQ(panel->logCount, 3);
}

TEST_F(FrontEndTest, TheAppConfigBackgroundShowsAndRotatesOnTheWallClock) {
    WritePackage(R"(, "gameID": 7)");
    ASSERT_TRUE(Start());
    kiln::engine::Application::SetPlatform(kiln::engine::RuntimePlatform::WindowsEditor);
    // The entry's tob_id "7" matches the gameID given to the package, and its route names a
    // texture that the package does not provide.
    AppConfigInfo::Instance()->ParsingConfigBgInfo(
        R"({"l": [{"tob_id": "7", "tob_type": 1, "tob_route": "LoadBg/missing"}]})");
    double now = 1000.0;
    // The panel reads the time from this function, so the test moves the rotation on by setting
    // now instead of waiting.
    LoadingPanel::SetClock([&now] { return now; });
    front().CreateLoadPanel();
    LoadingPanel* panel = front().Panel();
    ASSERT_NE(panel, nullptr);
    // A missing texture falls back to the default background; the default effect hides.
    EXPECT_EQ(panel->TexturePath(), LoadingPanel::defaultBgTex);
    ASSERT_NE(panel->bg()->GetMainTexture(), nullptr);
    EXPECT_EQ(panel->bg()->GetMainTexture()->GetName(), "bg01");
    EXPECT_FALSE(panel->loadEffect()->GetSceneObject()->IsActiveSelf());
    EXPECT_TRUE(panel->isStart);

    // Makes one rotation check at time t. A step is due 5 s after the last one: 1004.9 is too
    // early, 1005.0 reaches the empty slot 0 and keeps bg01, 1010 shows slot 1, and 1012 is too
    // early again. Five slots make a cycle of 25 s, so 1030 is slot 0 again and 1035 slot 1.
    auto shownAt = [&](double t) {
        now = t;
        panel->RotateBackground();
        return panel->bg()->GetMainTexture()->GetName();
    };
    EXPECT_EQ(shownAt(1004.9), "bg01");
    EXPECT_EQ(shownAt(1005.0), "bg01");  // first step: slot 0 stays empty
    EXPECT_EQ(shownAt(1010.0), "loadingbg1");
    EXPECT_EQ(shownAt(1012.0), "loadingbg1");
    EXPECT_EQ(shownAt(1015.0), "loadingbg2");
    EXPECT_EQ(shownAt(1020.0), "loadingbg3");
    EXPECT_EQ(shownAt(1025.0), "loadingbg4");
    EXPECT_EQ(shownAt(1030.0), "loadingbg4");  // back to slot 0: no change
    EXPECT_EQ(shownAt(1035.0), "loadingbg1");
    front().DestroyLoadPanel();
}

TEST_F(FrontEndTest, AnUnreachableHostIsRetriedAsOftenAsAskedThenTheRunEnds) {
    WritePackage();
    shell->package.Write("settings/platforms.json",
                         R"({"vurkTest": {"host": "http://127.0.0.1:9/", "webUrl":
                         "http://127.0.0.1:9/", "versionUrl": "http://127.0.0.1:9/"}})");
    AssetsBehaviour::DialogAnswers answers;
    answers.retries = 2;
    // The counter belongs to the singleton and may already hold starts from earlier tests, so the
    // expectation is relative to it.
    const int startsBefore = front().StartUpdateCount();
    ASSERT_TRUE(Start(answers));
    ASSERT_TRUE(FramesUntil([] { return !front().runFailure().empty(); })) << Console();
    // The first start and two retries, each from the start.
    EXPECT_EQ(front().StartUpdateCount(), startsBefore + 3);
    // rfind with position 0 looks at the start of the text alone, so this is a starts-with check.
    EXPECT_EQ(front().runFailure().rfind("the update failed: ", 0), 0u) << front().runFailure();
    EXPECT_NE(front().runFailure().find("(still failing after 2 retries in a row)"),
              std::string::npos)
        << front().runFailure();
    EXPECT_FALSE(LogHas("main ran"));
    EXPECT_EQ(front().OpenConfirm(), nullptr);
}

struct AppUpdateCase {
    const char* name;
    AssetsBehaviour::AppUpdateAnswer answer;
    const char* failure;
    // Whether the answer hands the new address to the platform SDK, which the test reads back from
    // the helper's request list.
    bool toSdk;
};
void PrintTo(const AppUpdateCase& c, std::ostream* os) {
    *os << c.name;
}
class FrontEndAppUpdateTest : public FrontEndTest,
                              public ::testing::WithParamInterface<AppUpdateCase> {};

// The update server's application is newer: the update is forced, and every answer quits.
TEST_P(FrontEndAppUpdateTest, AForcedUpdateOffersNoWayIntoTheGame) {
    const AppUpdateCase& c = GetParam();
    WritePackage();
    nginx.WriteFile("post/server/curTimeT", kiln::test::NormalStatusReply());
    nginx.WriteFile("upd/and/versionData.txt", "and;4;1.3;5=0;1.3.5;40;http://apps/new.apk;");
    AssetsBehaviour::DialogAnswers answers;
    answers.appUpdate = c.answer;
    ASSERT_TRUE(Start(answers));
    ASSERT_TRUE(FramesUntil([] { return !front().runFailure().empty(); })) << Console();
    EXPECT_EQ(front().runFailure().rfind(c.failure, 0), 0u) << front().runFailure();
    EXPECT_FALSE(LogHas("main ran"));
    // The dialog offered the address of the new application from the server's record.
    EXPECT_NE(front().runFailure().find("http://apps/new.apk"), std::string::npos)
        << front().runFailure();
    // Without an SDK helper there is no request list to read, so the check is left out. With one,
    // "update" must ask exactly once and the other answers not at all.
    if (const SDKHelper* sdk = SDKHelper::instance()) {
        const auto& asked = sdk->Requests();
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "UpdateApp:http://apps/new.apk"),
                  c.toSdk ? 1 : 0);
    }
}

// Continue and Quit expect the same failure: when the update is forced, choosing to go on counts
// as a refusal.
INSTANTIATE_TEST_SUITE_P(
    Answers, FrontEndAppUpdateTest,
    ::testing::Values(AppUpdateCase{"continue", AssetsBehaviour::AppUpdateAnswer::Continue,
                                    "a newer application is required", false},
                      AppUpdateCase{"update", AssetsBehaviour::AppUpdateAnswer::Update,
                                    "the application update was taken", true},
                      AppUpdateCase{"quit", AssetsBehaviour::AppUpdateAnswer::Quit,
                                    "a newer application is required", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontEndTest, AnUnforcedUpdateAnsweredWithContinueGoesOn) {
    WritePackage();
    ASSERT_TRUE(Start());
    // Opened directly in its unforced form, so no server reply is needed. The default answers
    // given by Start close the dialog on the next Step, and no failure is recorded.
    front().AppUpdate(false);
    ASSERT_NE(front().OpenConfirm(), nullptr);
    front().Step();
    EXPECT_EQ(front().OpenConfirm(), nullptr);
    EXPECT_TRUE(front().runFailure().empty());
}

TEST_F(FrontEndTest, ARecheckWithNothingNewRunsItsCallbackOnce) {
    WritePackage();
    nginx.WriteFile("post/server/curTimeT", kiln::test::NormalStatusReply());
    nginx.WriteFile("upd/and/versionData.txt", "and;3;1.2;5=0;1.2.5;30;;");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(FramesUntil([] { return LogHas("main ran"); })) << Console();
    int called = 0;
    front().RecheckUpdate([&called] { ++called; });
    EXPECT_TRUE(front().GetReUpdate());
    ASSERT_TRUE(FramesUntil([&called] { return called > 0; })) << Console();
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(front().isShowLoadingPanel);
    // Calling it again by hand shows that the callback was dropped after its first run; a kept one
    // would raise called to 2.
    front().ReUpdateCallBack();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(CountOf(Engine::GetLogError(), "main ran"), 1);
}

// A re-check that finds a patch tears the game down on one step, starts the update on the next
// (nothing of the update, the loader or the facade runs in between), and the patched game
// starts once the patch is in.
TEST_F(FrontEndTest, ARecheckThatFindsAPatchTearsTheGameDownOverTwoStepsAndUpdates) {
    WritePackage();
    nginx.WriteFile("post/server/curTimeT", kiln::test::NormalStatusReply());
    nginx.WriteFile("upd/and/versionData.txt", "and;3;1.2;5=0;1.2.5;30;;");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(FramesUntil([] { return LogHas("main ran"); })) << Console();

    TempDir src, packs;
    fs::create_directories(src.Path() / "lua");
    BundleBuilder("lua/lua")
        .Text("Common/Global.lua", "")
        .Text("Main.lua", "function Main() Engine.AddContentToErrorLog('patched ran') end")
        .WriteTo(src.Path() / "lua/lua.kiln3d");
    const std::string out = (packs.Path() / "update.upk5").string();
    ASSERT_GT(
        PackFolder::Pack(src.Path().string() + "/", out, nullptr,
                         [](std::span<const std::uint8_t> b) { return LZ4Helper::Compress(b); }),
        0);
    const std::string pack = TempDir::ReadFile(out);
    nginx.WriteFile("upd/and/update.upk5", pack);
    // Adds entry 6 with the pack's real size and raises 1.2.5 to 1.2.6; the test later expects
    // localUpdateVer to be 6. The pack is put on the server before the record that announces it,
    // and both before the re-check.
    nginx.WriteFile("upd/and/versionData.txt",
                    "and;3;1.2;5=0,6=" + std::to_string(pack.size()) + ";1.2.6;30;;");

    bool called = false;
    const int starts = front().StartUpdateCount();
    front().RecheckUpdate([&called] { called = true; });
    // GetReUpdate turns false on the tear-down step, so the loop stops between the two steps and
    // the checks below see the state in between.
    ASSERT_TRUE(FramesUntil([] { return !front().GetReUpdate(); })) << Console();
    // The tear-down step: the game went, the update has not started again.
    EXPECT_TRUE(LogHas("disposed"));
    EXPECT_EQ(LuaClientTovi::Current(), nullptr);
    EXPECT_EQ(front().StartUpdateCount(), starts + 1);  // the re-check's own start
    const State during = Core::VersionMgr::instance()->state();
    Frames(1);  // the restart step
    EXPECT_EQ(front().StartUpdateCount(), starts + 2);
    EXPECT_NE(Core::VersionMgr::instance()->state(), during);
    ASSERT_TRUE(FramesUntil([] { return LogHas("patched ran"); })) << Console();
    EXPECT_EQ(Core::VersionMgr::instance()->localUpdateVer(), 6);
    EXPECT_FALSE(called);  // an update was found: the callback is not for this road
    // One load line in the whole run shows that finding the patch and then restarting did not
    // enter the download twice.
    EXPECT_EQ(CountOf(Console(), "[update] state load: Downloading \n"), 1) << Console();
}

// The splash keeps pumping the update across scene loads; the first scene loaded again brings
// no second splash and no second start of the front end.
TEST_F(FrontEndTest, TheSplashOutlivesSceneLoadsAndStaysOne) {
    WritePackage("", R"(, {"name": "Splash", "components": [{"type": "SplashPanel"}]})");
    nginx.WriteFile("post/server/curTimeT", kiln::test::NormalStatusReply());
    nginx.WriteFile("upd/and/versionData.txt", "and;3;1.2;5=0;1.2.5;30;;");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(FramesUntil([] { return LogHas("main ran"); })) << Console();
    SplashPanel* splash = SplashPanel::instance();
    ASSERT_NE(splash, nullptr);
    const int starts = front().StartUpdateCount();
    // Scene 0 is the start scene, which holds a Splash object of its own, so this load gives a
    // second splash the chance to appear. The same pointer afterwards shows that the first one
    // stayed.
    ASSERT_TRUE(kiln::engine::Scenes::LoadScene(0));
    Frames(3);
    EXPECT_EQ(SplashPanel::instance(), splash);
    EXPECT_EQ(front().StartUpdateCount(), starts);
    EXPECT_EQ(CountOf(Engine::GetLogError(), "main ran"), 1);
}

TEST_F(FrontEndTest, TheDialogsHiddenButtonsCountTheirTaps) {
    WritePackage(R"(, "debugFlg": true)");
    ASSERT_TRUE(Start());
    const std::string host = AssetConst::localCacheURI + "hostURL.txt";
    // The confirm's hidden button resets the address files on the 6th and 11th tap, counted
    // across dialogs.
    std::vector<int> resets;
    for (int tap = 1; tap <= 11; ++tap) {
        // The second dialog opens at tap 4, in the middle of the count. A count kept per dialog
        // would put the first reset at tap 9 instead of 6.
        if (tap == 4) front().Confirm("t", "m", "", nullptr, nullptr, false, "", "");
        if (tap == 1) front().Confirm("t", "m", "", nullptr, nullptr, false, "", "");
        // Written anew before the tap, so a missing file afterwards is the work of this tap.
        Core::FileTool::WriteAllText(host, "x");
        kiln::engine::Transform* button =
            front().OpenConfirm()->GetTransform()->Find("trsContent/btn_changeurl");
        ASSERT_NE(button, nullptr);
        kiln::uikit::UIEventListener::Get(button->GetSceneObject())->OnClick();
        if (!Core::FileTool::IsExistFile(host)) resets.push_back(tap);
    }
    EXPECT_EQ(resets, (std::vector<int>{6, 11}));

    // Every fifth tap on an alert's title opens the log panel.
    front().Alert("title", "msg", nullptr, true);
    kiln::engine::Transform* title =
        front().OpenAlert()->GetTransform()->Find("trsContent/txt_title");
    ASSERT_NE(title, nullptr);
    for (int tap = 1; tap <= 4; ++tap)
        kiln::uikit::UIEventListener::Get(title->GetSceneObject())->OnClick();
    EXPECT_EQ(Engine::instance()->LogPanel(), nullptr);
    kiln::uikit::UIEventListener::Get(title->GetSceneObject())->OnClick();
    EXPECT_NE(Engine::instance()->LogPanel(), nullptr);
    // OK closes the alert and runs its action.
    AssetsBehaviour::ClearWindow();
    EXPECT_EQ(front().OpenAlert(), nullptr);
    EXPECT_EQ(front().OpenConfirm(), nullptr);
}

// A player's build (no debug flag) has no tester doors: the taps do nothing.
TEST_F(FrontEndTest, WithoutTheDebugFlagTheHiddenTapsDoNothing) {
    WritePackage();
    ASSERT_TRUE(Start());
    const bool debugBuild = kiln::engine::Application::IsDebugBuild();
    kiln::engine::Application::SetDebugBuild(false);
    // Puts the debug setting back when the test ends, also when a failed ASSERT leaves it early;
    // the setting is static and would otherwise carry over into later tests.
    struct Restore {
        bool debug;
        ~Restore() { kiln::engine::Application::SetDebugBuild(debug); }
    } restore{debugBuild};
    const std::string host = AssetConst::localCacheURI + "hostURL.txt";
    Core::FileTool::WriteAllText(host, "x");
    front().Confirm("t", "m", "", nullptr, nullptr, false, "", "");
    // Eleven taps cover both reset points, 6 and 11, and the five on the title below cover the one
    // that would open the log panel.
    for (int tap = 1; tap <= 11; ++tap) ASSERT_TRUE(front().PressConfirm("changeurl"));
    EXPECT_TRUE(Core::FileTool::IsExistFile(host));
    front().Alert("title", "msg", nullptr, true);
    for (int tap = 1; tap <= 5; ++tap) ASSERT_TRUE(front().PressAlert("title"));
    EXPECT_EQ(Engine::instance()->LogPanel(), nullptr);
    front().CreateLoadPanel();
    Frames(1);
    ASSERT_NE(front().Panel(), nullptr);
    kiln::engine::Transform* zone =
        front().Panel()->GetSceneObject()->GetTransform()->Find("trsContent/newVersion/version");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetSceneObject()->GetComponent<kiln::engine::BoxCollider>(), nullptr);
    AssetsBehaviour::ClearWindow();
}

TEST_F(FrontEndTest, TheLogPanelFollowsTheErrorLogAndDumpsItWhole) {
    WritePackage();
    nginx.WriteFile("post/server/curTimeT", kiln::test::NormalStatusReply());
    nginx.WriteFile("upd/and/versionData.txt", "and;3;1.2;5=0;1.2.5;30;;");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(FramesUntil([] { return LogHas("main ran"); })) << Console();
    // An older, longer dump must not leave its tail behind.
    shell->data.Write("log.txt", std::string(4, '\0') + std::string(200, 'x'));
    Engine::SetLogError("first entry\n");
    Engine::instance()->ShowLogPanel();
    auto* panel = dynamic_cast<LogPanel*>(Engine::instance()->LogPanel());
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->textList(), nullptr);
    // The dump starts with the text's length as four bytes, lowest first: "first entry\n" has 12
    // characters, hence 0x0c. The explicit 4 is needed because the zero bytes would otherwise end
    // the literal. Comparing the whole file also shows that nothing of the older 204 bytes is
    // left.
    EXPECT_EQ(TempDir::ReadFile(shell->data.Path() / "log.txt"),
              std::string("\x0c\0\0\0", 4) + "first entry\n");
    // Puts a bar after each paragraph, so a check can tell where one ends: "first entry|" means
    // that the entry is a paragraph by itself.
    auto shown = [panel] {
        std::string all;
        for (const std::string& p : panel->textList()->Paragraphs()) all += p + "|";
        return all;
    };
    EXPECT_EQ(shown().rfind("first entry|", 0), 0u) << shown();

    // An error reported on the main thread reaches the open panel as a new line.
    kiln::engine::Log::Error("something broke");
    EXPECT_NE(shown().find("something broke"), std::string::npos) << shown();

    panel->ClearLog(nullptr);
    EXPECT_EQ(Engine::GetLogError(), "");
    EXPECT_TRUE(panel->textList()->Paragraphs().empty());
    panel->_OnBtnClick(nullptr);
    EXPECT_EQ(Engine::instance()->LogPanel(), nullptr);
    kiln::engine::Log::Error("after the close");  // nobody follows any more
}

// The scripts' members reach the front end.
TEST_F(FrontEndTest, TheScriptsReachTheFrontEnd) {
    kiln::lua::Registry registry;
    ShellLua::RegisterAssetsBehaviourLua(registry);
    auto lua = std::make_unique<kiln::lua::LuaState>();
    lua->Bind(registry);
    // Without updates RecheckUpdate runs its callback at once, which is why the script can check
    // calls on the very next line. Switched back at the end, as the front end outlives the test.
    front().useUpdate = false;  // a run from the installed content
    // alertDepth is static: the script's 170 lands in the C++ variable itself and has to be undone
    // below.
    const int depth = AssetsBehaviour::alertDepth;
    lua->DoString(R"(
        local front = AssetsBehaviour.instance
        assert(front:GetClientVersion() == "--")
        calls = 0
        front:RecheckUpdate(function() calls = calls + 1 end)
        assert(calls == 1)
        assert(not front:GetReUpdate())
        AssetsBehaviour.alertDepth = 170
    )");
    EXPECT_EQ(AssetsBehaviour::alertDepth, 170);
    AssetsBehaviour::alertDepth = depth;
    front().useUpdate = true;
}

TEST_F(FrontEndTest, TheDialogsShowTheirTextsAndTheirButtonsRunTheirActions) {
    WritePackage();
    ASSERT_TRUE(Start());
    auto label = [](kiln::engine::SceneObject* dialog, const char* path) {
        kiln::engine::Transform* t = dialog->GetTransform()->Find(path);
        return t ? t->GetSceneObject()->GetComponent<kiln::uikit::UILabel>()->GetText()
                 : std::string("(missing)");
    };
    auto click = [](kiln::engine::SceneObject* dialog, const char* path) {
        kiln::uikit::UIEventListener::Get(dialog->GetTransform()->Find(path)->GetSceneObject())
            ->OnClick();
    };
    std::vector<std::string> ran;
    front().Confirm(
        "Title", "Message", "More", [&ran] { ran.push_back("ok"); },
        [&ran] { ran.push_back("cancel"); }, true, "Yes", "");
    kiln::engine::SceneObject* confirm = front().OpenConfirm();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(label(confirm, "trsContent/txt_title"), "Title");
    EXPECT_EQ(label(confirm, "trsContent/txt_label"), "Message");
    EXPECT_EQ(label(confirm, "trsContent/txt_label2"), "More");
    EXPECT_EQ(label(confirm, "trsContent/btn_ok/Label"), "Yes");
    EXPECT_EQ(label(confirm, "trsContent/btn_cancel/Label"), "Cancel");  // the template's
    // A confirm opened alone gets alertDepth; one opened while another is still up gets
    // alertDepth2, as the second one below does.
    EXPECT_EQ(confirm->GetComponent<kiln::uikit::UIPanel>()->GetDepth(),
              AssetsBehaviour::alertDepth);
    click(confirm, "trsContent/btn_cancel");
    EXPECT_EQ(ran, (std::vector<std::string>{"cancel"}));
    EXPECT_EQ(front().OpenConfirm(), nullptr);

    // Opening a second confirm closes the first; its buttons no longer act.
    front().Confirm(
        "One", "", "", [&ran] { ran.push_back("first"); }, nullptr, false, "", "");
    // Kept for its address alone: once the second confirm opens, the first is closed and must not
    // be dereferenced.
    kiln::engine::SceneObject* first = front().OpenConfirm();
    front().Confirm(
        "Two", "", "", [&ran] { ran.push_back("second"); }, nullptr, false, "", "");
    kiln::engine::SceneObject* second = front().OpenConfirm();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->GetComponent<kiln::uikit::UIPanel>()->GetDepth(),
              AssetsBehaviour::alertDepth2);
    click(second, "trsContent/btn_ok");
    EXPECT_EQ(ran, (std::vector<std::string>{"cancel", "second"}));

    front().Alert(
        "Alert", "Text", [&ran] { ran.push_back("alert ok"); }, false);
    kiln::engine::SceneObject* alert = front().OpenAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(label(alert, "trsContent/txt_label"), "Text");
    click(alert, "trsContent/btn_ok");
    EXPECT_EQ(ran.back(), "alert ok");
    EXPECT_EQ(front().OpenAlert(), nullptr);
}

TEST_F(FrontEndTest, TheSplashHandsOverWithinItsStart) {
    WritePackage();
    ASSERT_TRUE(Start());
    // Start alone does not initialise the front end; the first frame does, and by its end the
    // loading panel is wanted too.
    EXPECT_FALSE(front().Initialised());
    Frames(1);
    EXPECT_TRUE(front().Initialised());
    EXPECT_TRUE(front().isShowLoadingPanel);
}

// With the app configuration asked for, the update starts once the query has settled, here
// after three failed attempts at the web host's route.
TEST_F(FrontEndTest, WithTheAppConfigurationTheSplashWaitsForTheQuery) {
    kiln::test::FaultServer host;
    WritePackage();
    shell->package.Write("settings/platforms.json", "{\"vurkTest\": {\"host\": \"" + host.Url("/") +
                                                        "\", \"webUrl\": \"" + nginx.Url("/upd") +
                                                        "\", \"versionUrl\": \"" +
                                                        nginx.Url("/upd") + "\"}}");
    // A global flag that has to be on before Start. It is put back before started is asserted,
    // since a failed ASSERT would leave the test with the flag still on.
    AssetConst::isNeedAppConfig = true;
    const bool started = Start();
    if (started) {
        Frames(1);
        EXPECT_FALSE(front().Initialised());
        EXPECT_TRUE(FramesUntil([] { return front().Initialised(); }));
    }
    AssetConst::isNeedAppConfig = false;
    ASSERT_TRUE(started);
    // Three attempts at the route (a 404 each), then the update's own status query.
    EXPECT_EQ(AppConfigInfo::Instance()->m_errorCount(), 3);
    // At least three and not exactly three, because the status query goes to the same host and may
    // or may not have arrived yet.
    EXPECT_GE(host.RequestCount(), 3);
}

// A background entry of type 2 names an effect template of "Effect/UIEffect": made under the
// panel in place of the default effect, which stays when the template is missing.
TEST_F(FrontEndTest, AnEffectEntryReplacesTheDefaultLoadingEffect) {
    WritePackage(R"(, "gameID": 7)");
    fs::create_directories(shell->package.Path() / "streaming/and/effect/uieffect");
    BundleBuilder("effect/uieffect/ui_loading_b")
        .Template("ui_loading_b", nlohmann::json{{"name", "ui_loading_B"}})
        .WriteTo(shell->package.Path() / "streaming/and/effect/uieffect/ui_loading_b.kiln3d");
    ASSERT_TRUE(Start());
    kiln::engine::Application::SetPlatform(kiln::engine::RuntimePlatform::WindowsEditor);
    // The first round finds its template, the second does not. The panel is made anew in both, so
    // the second round starts with the default effect in place again.
    for (const char* effect : {"ui_loading_B", "ui_loading_missing"}) {
        AppConfigInfo::Instance()->ParsingConfigBgInfo(
            std::string(R"({"l": [{"tob_id": 7, "tob_type": 2, "tob_route": ")") + effect +
            "\"}]}");
        front().CreateLoadPanel();
        LoadingPanel* panel = front().Panel();
        ASSERT_NE(panel, nullptr);
        const bool made = std::string(effect) == "ui_loading_B";
        EXPECT_EQ(panel->loadEffect()->GetSceneObject()->IsActiveSelf(), !made) << effect;
        // An effect made from an entry is added directly under the panel, beside "bg" and
        // "trsContent", so counting the other children finds it: 1 for the known name, 0 for the
        // missing one.
        int others = 0;  // children besides the template's own
        for (kiln::engine::Transform* child : panel->GetSceneObject()->GetTransform()->Children())
            if (child->GetSceneObject()->GetName() != "bg" &&
                child->GetSceneObject()->GetName() != "trsContent")
                ++others;
        EXPECT_EQ(others, made ? 1 : 0) << effect;
        // An effect entry hides the picture background even when its template is missing.
        EXPECT_FALSE(panel->bg()->GetSceneObject()->IsActiveSelf());
        front().DestroyLoadPanel();
    }
}

}  // namespace
