// The Lua client end to end: a package whose scripts come from a Lua bundle and a configuration
// bundle, started through Engine.StartUp, run frame by frame and restarted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "../core/engine_fixture.h"
#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "core/CoreServices.h"
#include "core/GameConfig.h"
#include "core/PlatformDataAll.h"
#include "luabridge/LuaLoadFileTovi.h"
#include "luavm/Lua.h"
#include "luavm/ScriptErrors.h"
#include "support/BundleBuilder.h"
#include "support/SavedAppFacts.h"
#include "support/TempDir.h"

namespace {

using enginetest::CountOf;
using kiln::test::BundleBuilder;
namespace fs = std::filesystem;

// Runs before Main and defines Note, which kMainLua calls. Note appends to the engine's error log,
// so script output lands in the same text that Count searches from C++.
constexpr const char* kGlobalLua = R"(
function Note(text) Engine.AddContentToErrorLog(text) end
Note("global ran")
)";

// Each Note line is one probe that a test looks up by its text. Leftover is read before it is set,
// so a fresh VM logs "leftover nil", while a second run in the same VM would log "leftover old".
// The frame listener raises frames before it throws, so the failing second frame is still counted.
constexpr const char* kMainLua = R"(
local Item = require "Config.Item"
frames = 0
function Main(debug)
  Note("main " .. tostring(debug))
  Note("leftover " .. tostring(Leftover))
  Leftover = "old"
  Note("item " .. Item.name)
  local config = GameConfig.instance
  Note("row " .. tostring(config.platformData.id == config.platformTag))
  Note("md5 " .. Util.md5("abc"))
  Logger.Log("main logs through Logger")
  Note("dir " .. AssetConst.GetAssetDir(1))
  local bytes = Core.Utilities.Resourcer.GetLua("config/config", "Config/Item.lua")
  Note("bytes " .. tostring(bytes:find("sword") ~= nil))
  local R = Core.Utilities.Resourcer
  Note("keys " .. tostring(R.GetLua("lua/lua", "global") == R.GetLua("lua/lua", "Common/Global.lua"))
       .. " " .. tostring(R.GetLua("config/config", "ITEM") == bytes)
       .. " " .. tostring(R.GetLua("lua/lua", "Other/Global.lua") ~= nil))
  Note("format " .. Core.Utilities.Resourcer.pathFormat)
  Note("update classes " .. type(Core.VersionMgr) .. " " .. type(HttpLoader))
  local x, y, z = Util.GetPosition(nil)
  Note("pos " .. x .. "," .. y .. "," .. z)
end
UpdateBeat:Add(function(delta)
  frames = frames + 1
  if frames == 2 then error("boom in the frame event") end
end)
function Frames() return frames end
function DisposeGame() Note("dispose") end
function OnApplicationQuit() Note("quit hook") end
)";

constexpr const char* kItemLua = R"(return { name = "sword" })";

class LuaClientE2E : public ::testing::Test {
protected:
    // Platform and reachability go back as they were after each test.
    kiln::test::SavedAppFacts savedFacts;
    // Everything here has to be in place before a test calls StartUp, which the fixture leaves to
    // the test. That gap lets a test damage or replace the bundles first.
    void SetUp() override {
        player = std::make_unique<kiln::engine::Player>();
        kiln::engine::Application::SetInternetReachability(
            kiln::engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        PlatformDataAll::Reset();
        Core::CoreServices::RegisterShellComponents();
        auto* configObject = kiln::engine::SceneObject::Create("GameConfig");
        // platformTag has to name an existing platform row, because Main compares the id of the
        // row found with this tag and the test expects "row true".
        nlohmann::json fields = {{"platformTag", "vurkTest"}, {"debugFlg", true}};
        config =
            static_cast<GameConfig*>(configObject->Attach(std::make_unique<GameConfig>(), &fields));
        // The downloaded content: both script bundles in the cache folder.
        AssetConst::localCacheURI = content.Path().string() + "/";
        Core::AssetMgr::useUpdate = true;
        // The script bytes are held statically, so they are cleared at both ends of a test.
        // Otherwise bytes from one test's bundles could serve the next.
        Core::Utilities::Resourcer::ClearLuaBytes();
        LuaClientTovi::SetScriptFolder({});
        WriteBundles(kMainLua);
        root = kiln::engine::SceneObject::Create("Core");
        engine = root->AddComponent<Engine>();
        // Emptied last, so the counts in a test cover only what is logged from StartUp on.
        Engine::SetLogError({});
    }
    void TearDown() override {
        player.reset();
        // A start without its bundle put the bundle on the loader's missing list.
        Core::AssetMgr::instance()->ClearNotExistFiles();
        // The flag is static and would stay on for later tests in the same process.
        Core::AssetMgr::useUpdate = false;
        Core::Utilities::Resourcer::ClearLuaBytes();
        Engine::SetLogError({});
    }
    // A bundle's file is its name plus ".kiln3d" below the cache folder, so "lua/lua" becomes
    // lua/lua.kiln3d. The folders are created first because opening a file for writing does not
    // create them.
    void WriteBundles(const std::string& mainLua) {
        fs::create_directories(content.Path() / "lua");
        fs::create_directories(content.Path() / "config");
        // The entries carry their folders; scripts are found by file name alone, lower-cased.
        BundleBuilder("lua/lua")
            .Text("Common/Global.lua", kGlobalLua)
            .Text("Main.lua", mainLua)
            .WriteTo(content.Path() / "lua/lua.kiln3d");
        BundleBuilder("config/config")
            .Text("Config/Item.lua", kItemLua)
            .WriteTo(content.Path() / "config/config.kiln3d");
    }
    // Steps the player n times by 0.1 seconds each. The Lua function of the same name returns how
    // many frames the listener saw.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) player->Step(0.1f);
    }
    // Counts a substring over the whole log, so a short text such as "main " also matches longer
    // lines that contain it.
    static int Count(const std::string& part) { return CountOf(Engine::GetLogError(), part); }

    kiln::test::TempDir content;
    std::unique_ptr<kiln::engine::Player> player;
    // The three raw pointers are never deleted by the fixture. They are for use inside a test
    // body, before TearDown resets the player.
    GameConfig* config = nullptr;
    kiln::engine::SceneObject* root = nullptr;
    Engine* engine = nullptr;
};

TEST_F(LuaClientE2E, StartsFromTheBundlesAndReachesTheShellClasses) {
    // Main reads its settings through GameConfig.instance, so the checks below mean something only
    // if that is the object attached in SetUp.
    ASSERT_EQ(GameConfig::instance(), config);
    engine->StartUp();
    ASSERT_NE(LuaClientTovi::Current(), nullptr);
    const std::string log = Engine::GetLogError();
    EXPECT_EQ(Count("global ran"), 1) << log;
    EXPECT_EQ(Count("main true"), 1) << log;
    EXPECT_EQ(Count("leftover nil"), 1) << log;
    EXPECT_EQ(Count("item sword"), 1) << log;
    EXPECT_EQ(Count("row true"), 1) << log;
    // This is the well-known MD5 digest of "abc".
    EXPECT_EQ(Count("md5 900150983cd24fb0d6963f7d28e17f72"), 1) << log;
    EXPECT_EQ(Count("dir lua/"), 1) << log;
    EXPECT_EQ(Count("bytes true"), 1) << log;
    // Folders and case are not part of a script's key: any folder finds the one "global".
    EXPECT_EQ(Count("keys true true true"), 1) << log;
    EXPECT_EQ(Count("format {0}/{1}"), 1) << log;
    // A class that was not registered would show up as "nil" instead of "table".
    EXPECT_EQ(Count("update classes table table"), 1) << log;
    EXPECT_EQ(Count("pos 0,0,0"), 1) << log;
}

TEST_F(LuaClientE2E, FrameEventsRunEachFrameAndAnErrorDoesNotStopTheLoop) {
    engine->StartUp();
    EXPECT_TRUE(LuaClientTovi::Current()->StartError().empty());
    // The error count runs on across tests in the process, so only the difference is compared.
    const auto errorsBefore = kiln::lua::ScriptErrors::Count();
    Frames(5);
    // The listener's error is one script error; the frames went on.
    EXPECT_EQ(kiln::lua::ScriptErrors::Count() - errorsBefore, 1u);
    auto frames = LuaClientTovi::InvokeFunction("Frames");
    ASSERT_TRUE(frames.has_value());
    // Five steps give 5 although the second one threw. A listener dropped after its error would
    // have left the count at 2.
    EXPECT_EQ(std::get<double>(*frames), 5.0);
    EXPECT_EQ(Count("boom in the frame event"), 1) << Engine::GetLogError();
}

TEST_F(LuaClientE2E, RestartDisposesAndStartsAFreshVm) {
    engine->StartUp();
    // The restart is spread over the following frames: the first clears the old client and the
    // second starts the new one, so each is stepped and checked separately.
    engine->ReStartGame(false);
    Frames(1);  // the clear step
    EXPECT_EQ(LuaClientTovi::Current(), nullptr);
    EXPECT_EQ(Count("dispose"), 1);
    EXPECT_EQ(Count("quit hook"), 1);
    // With no client running, the call gives an empty optional rather than a value.
    EXPECT_FALSE(LuaClientTovi::InvokeFunction("Frames").has_value());
    Frames(1);  // the init step
    ASSERT_NE(LuaClientTovi::Current(), nullptr);
    // The log is kept across the restart, so the total is one line from each start.
    EXPECT_EQ(Count("main true"), 2);
    EXPECT_EQ(Count("leftover nil"), 2) << Engine::GetLogError();
    EXPECT_EQ(Count("leftover old"), 0);
}

TEST_F(LuaClientE2E, ReferencesKeptPastTheVmDoNothing) {
    engine->StartUp();
    kiln::lua::LuaFunction kept = LuaClientTovi::Current()->State()->GetFunction("Frames");
    ASSERT_TRUE(kept.IsAlive());
    // Takes effect at once, with no frame stepped, unlike the restart.
    engine->ClearGame();
    EXPECT_FALSE(kept.IsAlive());
    kept.Release();  // after the VM closed: nothing happens
    // There is no result to check; the test passes if the call returns normally.
    LuaClientTovi::CallLuaFunction("Frames");
}

TEST_F(LuaClientE2E, ADamagedScriptBundleIsRefused) {
    // Flip the last byte of the Lua bundle: the last script payload no longer matches its
    // checksum.
    const fs::path file = content.Path() / "lua/lua.kiln3d";
    // Opening with both in and out keeps the file's content; out alone would truncate it.
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    io.seekg(-1, std::ios::end);
    char last = 0;
    io.get(last);
    // Reading the byte moved the position past it, so seek back to overwrite it instead of
    // appending. A file stream also needs a seek between reading and writing.
    io.seekp(-1, std::ios::end);
    // XOR with a nonzero value changes the byte whatever it was.
    io.put(static_cast<char>(last ^ 0x5a));
    // Closing flushes the changed byte to disk before StartUp reads the bundle.
    io.close();
    engine->StartUp();
    EXPECT_EQ(Count("global ran"), 0);
    EXPECT_EQ(Count("main "), 0);
    EXPECT_GE(Count("damaged script bundle lua/lua"), 1) << Engine::GetLogError();
    ASSERT_NE(LuaClientTovi::Current(), nullptr);
    // The refused bundle supplies no scripts, so the start fails as if the file were absent, yet
    // the client exists and holds the error.
    EXPECT_NE(LuaClientTovi::Current()->StartError().find("file not found"), std::string::npos);
}

// A start that fails keeps its error and traceback for the program, and counts one script
// error.
struct StartFailure {
    const char* name;
    const char* mainLua;  // nullptr: no Lua bundle at all
    // Has no effect when mainLua is null, since no bundle is built then.
    bool withGlobal;
    const char* error;      // a part of StartError()
    const char* traceback;  // a part of StartTraceback(), or "" for none expected
};
// Tests show the case by its name.
void PrintTo(const StartFailure& c, std::ostream* os) {
    *os << c.name;
}

class LuaClientStartFailure : public LuaClientE2E,
                              public ::testing::WithParamInterface<StartFailure> {};

TEST_P(LuaClientStartFailure, KeepsTheErrorAndItsTraceback) {
    const StartFailure& c = GetParam();
    // The inherited SetUp has already written a working Lua bundle, so it is removed first. The
    // configuration bundle stays.
    fs::remove_all(content.Path() / "lua");
    if (c.mainLua != nullptr) {
        fs::create_directories(content.Path() / "lua");
        BundleBuilder lua("lua/lua");
        if (c.withGlobal) lua.Text("Common/Global.lua", kGlobalLua);
        lua.Text("Main.lua", c.mainLua).WriteTo(content.Path() / "lua/lua.kiln3d");
    }
    const auto errorsBefore = kiln::lua::ScriptErrors::Count();
    engine->StartUp();
    LuaClientTovi* client = LuaClientTovi::Current();
    ASSERT_NE(client, nullptr);
    EXPECT_NE(client->StartError().find(c.error), std::string::npos) << client->StartError();
    // An empty expectation skips the check; it does not assert that the traceback is empty.
    if (*c.traceback != '\0') {
        EXPECT_NE(client->StartTraceback().find(c.traceback), std::string::npos)
            << client->StartTraceback();
    }
    EXPECT_EQ(kiln::lua::ScriptErrors::Count() - errorsBefore, 1u);
    EXPECT_EQ(Count("main "), 0);
    Frames(2);  // the game goes on without the scripts
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LuaClientStartFailure,
    ::testing::Values(
        StartFailure{"SyntaxErrorInMain", "function Main(\n", true, "Main.lua:2:", ""},
        StartFailure{"ErrorRaisedInMain",
                     "local function fail() error('no start here') end\n"
                     "function Main() fail() end\n",
                     true, "Main.lua:1: no start here", "Main.lua:2"},
        StartFailure{"MissingGlobal", "function Main() end", false,
                     "file not found: Common/Global.lua", ""},
        StartFailure{"MissingLuaBundle", nullptr, false, "file not found: Common/Global.lua", ""}),
    [](const ::testing::TestParamInfo<StartFailure>& info) { return info.param.name; });

TEST(LuaLoadFileToviPaths, ConfigPrefixInAnyCaseReadsTheConfigurationBundle) {
    struct Case {
        const char* file;
        const char* bundle;
    };
    // The folder must come first and be complete: "common/config.lua" has config only in the file
    // name, and "configs.lua" begins with the letters but has no slash after them, so both go to
    // the Lua bundle.
    for (const Case& c :
         {Case{"Config/Item.lua", "config/config"}, Case{"CONFIG/a/b.lua", "config/config"},
          Case{"common/config.lua", "lua/lua"}, Case{"Main.lua", "lua/lua"},
          Case{"configs.lua", "lua/lua"}}) {
        EXPECT_EQ(LuaLoadFileTovi::BundlePathOf(c.file), c.bundle) << c.file;
    }
}

}  // namespace
