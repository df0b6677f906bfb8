// The scene change: the scripts ask for a map, the server's answer (played here by a fixture
// script answering "GameSceneManager.IReqGotoScene" on the next frame, as the game server's
// reply would arrive) loads the map's grid, then its scene, and the callbacks run in order.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "assets/SceneLoader.h"
#include "assets/assetmgr_fixture.h"
#include "core/CoreServices.h"
#include "core/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "luabridge/LuaClientTovi.h"
#include "net/TcpGameClient.h"
#include "net/TcpGameClientForLua.h"
#include "support/FixtureBundles.h"
#include "support/GameTestServer.h"
#include "support/TerrainMaps.h"
#include "world/SceneManager.h"
#include "world/terrain/MapTerrain.h"

using kiln::engine::SceneObject;
using Tovi::Scene::MapTerrain;
using Tovi::Scene::SceneManager;

namespace {

// The fixture's game scripts: the request handler stands in for the game server, answering
// on the next frame through the response handler the real answer calls.
constexpr const char* kMainLua = R"(
function Note(text) Engine.AddContentToErrorLog(text) end
GameSceneManager = {}
local pending = nil
function GameSceneManager.IReqGotoScene(id, ln, tf)
  Note("request " .. id .. " " .. ln .. " " .. tf)
  pending = answer
end
UpdateBeat:Add(function()
  if pending then
    local tsi = pending
    pending = nil
    Note("answer " .. tostring(tsi))
    local ok, err = pcall(function()
      Tovi.Scene.SceneManager.GetIns():LuaOnRsp0x0302(tsi, "map01_a")
    end)
    if not ok then Note("refused " .. tostring(err)) end
  end
end)
function Go()
  local terrain = Tovi.Scene.MapTerrain.GetInstance()
  local manager = Tovi.Scene.SceneManager.GetIns()
  manager:GotoScene("7", 3, "map01_a",
    function() Note("before") end,
    function(mapId)
      Note("after " .. mapId .. " walkable " .. tostring(terrain:IsWalkable(Vector3.New(0.5, 0, 0.5)))
           .. " path " .. terrain:FindPath(Vector3.New(0.5, 0, 0.5), Vector3.New(1.5, 0, 1.0)))
    end,
    function(p) if not sawProgress then sawProgress = true; Note("progress") end end, 5)
  Note("requested " .. manager.curMapSceneId .. " grid " .. tostring(terrain.grid ~= nil))
end
function Main() end
)";

// Installs a level, its terrain and the scripts, and builds the Core object with loader and
// engine, but doesn't start the game. A test calls InitGame itself when it needs scripts, which
// leaves room to change them first or to run without a script client.
class SceneChangeTest : public assettest::AssetsTest {
public:
    void SetUp() override {
        AssetsTest::SetUp();
        InstallLevelMap01();
        // The map's terrain: a small open room.
        const auto terrain =
            kiln::test::TerrainMap{{"#####", "#...#", "#...#", "#####"}}.TerrainBytes();
        kiln::test::BundleBuilder t("terrains/map01_a");
        t.Text("map01_a",
               std::string_view(reinterpret_cast<const char*>(terrain.data()), terrain.size()));
        Install("terrains/map01_a", t);

        // The files and the folder must be in place before InitGame starts the scripts. A test may
        // still replace Main.lua until then.
        scripts.Write("Common/Global.lua", "");
        scripts.Write("Main.lua", kMainLua);
        LuaClientTovi::SetScriptFolder(scripts.Path().string());
        Core::CoreServices::RegisterShellComponents();
        core = SceneObject::Create("Core");
        // The tests switch scenes, and the loader and engine on this object have to live through
        // that switch to finish it.
        core->KeepAcrossLoads();
        loader = core->AddComponent<SceneLoader>();
        engine = core->AddComponent<Engine>();
        // The scripts' notes travel through the error log, which is static. It is emptied here so
        // that Notes() starts with this test's lines.
        Engine::SetLogError({});
    }
    void TearDown() override {
        MapTerrain::GetInstance()->Clear();
        SceneManager::GetIns()->Reset();
        LuaClientTovi::SetScriptFolder({});
        AssetsTest::TearDown();
        // Done after the base class has finished, so that lines logged during its teardown don't
        // turn up in the next test.
        Engine::SetLogError({});
    }
    // The lines the scripts noted, in order.
    static std::vector<std::string> Notes() {
        std::vector<std::string> out;
        std::istringstream in(Engine::GetLogError());
        for (std::string line; std::getline(in, line);) {
            // Each log line carries a prefix up to its first blank, which is cut off to leave the
            // noted text. A line without a blank is kept whole.
            const auto blank = line.find(' ');
            out.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
        }
        return out;
    }
    // Needs a running script client, so InitGame has to come first; the pointer isn't checked.
    void Run(const std::string& lua) { LuaClientTovi::Current()->State()->DoString(lua); }

    kiln::test::TempDir scripts{"scene-change-lua-"};
    SceneObject* core = nullptr;
    SceneLoader* loader = nullptr;
    Engine* engine = nullptr;
};

// Finds the first line containing the part, not an exact match. `at` is written just on success,
// and callers compare these indexes to check the order of events.
bool Has(const std::vector<std::string>& notes, const std::string& part, size_t* at = nullptr) {
    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].find(part) != std::string::npos) {
            if (at) *at = i;
            return true;
        }
    return false;
}

}  // namespace

TEST_F(SceneChangeTest, AnsweredRequestLoadsTheGridThenTheSceneAndCallsBack) {
    engine->InitGame();
    ASSERT_NE(LuaClientTovi::Current(), nullptr);
    // `answer` is the script global that the request handler stores as pending. The reply waits
    // for the next beat, and no frame runs between this call and the checks below, so they see the
    // state after the request and before the answer.
    Run("answer = 12; Go()");
    auto notes = Notes();
    // The request went out with its arguments; the scene id changed at once, nothing loaded.
    ASSERT_TRUE(Has(notes, "request 7 3 5")) << Engine::GetLogError();
    EXPECT_TRUE(Has(notes, "requested map01_a grid false")) << Engine::GetLogError();
    EXPECT_EQ(SceneManager::GetIns()->curMapSceneId(), "map01_a");
    EXPECT_EQ(MapTerrain::GetInstance()->grid(), nullptr);

    ASSERT_TRUE(FramesUntil([] { return Has(Notes(), "after "); })) << Engine::GetLogError();
    notes = Notes();
    size_t answer = 0, progress = 0, after = 0;
    ASSERT_TRUE(Has(notes, "answer 12", &answer));
    ASSERT_TRUE(Has(notes, "progress", &progress));
    // The callback itself queries the terrain, so this line proves that the grid is ready by then.
    // The path goes from cell (1, 1) to (2, 3) on a free line, hence the target alone: X 1.5 and Z
    // 1.0 in hundredths.
    ASSERT_TRUE(Has(notes, "after 12 walkable true path 150,0,100", &after))
        << Engine::GetLogError();
    EXPECT_LT(answer, progress);
    EXPECT_LT(progress, after);
    // The first function handed to GotoScene is not called along this road; a script can't count
    // on it to prepare the change.
    EXPECT_FALSE(Has(notes, "before"));
    EXPECT_EQ(kiln::engine::Scenes::ActiveSceneName(), "map01_a");
    // The script answered with the number 12, and the manager keeps it as text.
    EXPECT_EQ(SceneManager::GetIns()->curMapId(), "12");
    EXPECT_FALSE(SceneManager::GetIns()->HasPendingCallbacks());
}

TEST_F(SceneChangeTest, AnAnswerThatIsNotADecimalFailsBeforeTheSceneLoad) {
    engine->InitGame();
    // The answer is a string this time. The script makes the call under pcall, so the error raised
    // in C++ comes back as a "refused" note that the test can wait for.
    Run("answer = 'x12'; Go()");
    ASSERT_TRUE(FramesUntil([] { return Has(Notes(), "refused "); }, 20)) << Engine::GetLogError();
    EXPECT_TRUE(Has(Notes(), "map id \"x12\" is not a decimal int32")) << Engine::GetLogError();
    // The grid was loaded already; no scene load started; the callbacks stay stored.
    EXPECT_NE(MapTerrain::GetInstance()->grid(), nullptr);
    EXPECT_FALSE(loader->IsSwitching());
    EXPECT_TRUE(SceneManager::GetIns()->HasPendingCallbacks());
}

TEST_F(SceneChangeTest, ScriptsLoadLevelsAndSwitchTheLight) {
    engine->InitGame();
    // The whole script runs without a frame in between, so "op false" shows the state of a load
    // just begun. An unknown level gives nil instead of an operation, and New() makes a manager
    // separate from the shared one.
    Run(R"(
      local M = Tovi.Scene.SceneManager
      local op = M.LoadLevelAdditiveAsync("Loading")
      Note("op " .. tostring(op.isDone) .. " " .. tostring(op.allowSceneActivation))
      Note("missing " .. tostring(M.LoadLevelAdditiveAsync("nowhere")))
      Note("level " .. tostring(M.LoadLevel("Loading")))
      M.GetIns():SetLightActive(false)
      M.GetIns():InitGameScene()
      Note("second " .. tostring(M.New() ~= M.GetIns()))
      local T = Tovi.Scene.MapTerrain
      local ok, err = pcall(function() return T.GetInstance():FindPath(Vector3.New(0, 0, 0), Vector3.New(1, 0, 1)) end)
      Note("no grid " .. tostring(ok) .. " " .. tostring(err))
      Note("walkable " .. tostring(T.GetInstance():IsWalkable(Vector3.New(0, 0, 0))) .. " " .. T.OBSTACLE_FLG .. T.AREAID_FLG)
    )");
    const auto notes = Notes();
    EXPECT_TRUE(Has(notes, "op false true")) << Engine::GetLogError();
    EXPECT_TRUE(Has(notes, "missing nil")) << Engine::GetLogError();
    EXPECT_TRUE(Has(notes, "level true")) << Engine::GetLogError();
    EXPECT_TRUE(Has(notes, "second true")) << Engine::GetLogError();
    // The text of the C++ exception reaches the script as its error message, and IsWalkable beside
    // it gives false without a grid instead of raising.
    EXPECT_TRUE(Has(notes, "no grid false MapTerrain.FindPath: no terrain grid is loaded"))
        << Engine::GetLogError();
    // The tail is the two constants joined: "_obstacle" and "_areaid", the suffixes of a map's
    // additional files.
    EXPECT_TRUE(Has(notes, "walkable false _obstacle_areaid")) << Engine::GetLogError();
    // LoadLevel takes effect within the call: the scene is active although no frame has run since.
    EXPECT_EQ(kiln::engine::Scenes::ActiveSceneName(), "Loading");
}

TEST_F(SceneChangeTest, AnAnswerWithoutARequestLoadsTheMapWithoutCallbacks) {
    // The game isn't started, so neither a script client nor stored callbacks exist; the answer
    // alone must be enough. The loader on the Core object is still needed.
    SceneManager::GetIns()->LuaOnRsp0x0302("3", "map01_a");
    // The two halves differ in timing: the grid is there as soon as the call returns, while the
    // scene load has merely started and needs frames to finish.
    EXPECT_NE(MapTerrain::GetInstance()->grid(), nullptr);
    EXPECT_TRUE(loader->IsSwitching());
    ASSERT_TRUE(FramesUntil([&] { return !loader->IsSwitching(); }));
    EXPECT_EQ(kiln::engine::Scenes::ActiveSceneName(), "map01_a");
}

TEST_F(SceneChangeTest, WithoutALuaClientTheRequestDoesNothing) {
    bool called = false;
    SceneManager::GetIns()->GotoScene(
        "1", 0, "m9", [&] { called = true; }, [&](int32_t) { called = true; }, nullptr, 0);
    // The scene id is set even though the request goes nowhere, so it names the map last asked for
    // and not one that has been loaded.
    EXPECT_EQ(SceneManager::GetIns()->curMapSceneId(), "m9");
    EXPECT_FALSE(called);
    EXPECT_FALSE(loader->IsSwitching());
    // A second request replaces the first one's callbacks.
    SceneManager::GetIns()->GotoScene("1", 0, "map01_a", nullptr, nullptr, nullptr, 0);
    // The new request passes no functions, so none are held afterwards. This also releases the
    // lambdas above, which refer to the local `called`, before it goes out of scope.
    EXPECT_FALSE(SceneManager::GetIns()->HasPendingCallbacks());
}

namespace {

// The same road with the game server's part played by the game test server: the request goes
// out over the game link as command 0x0301 carrying the map's scene id, and the server's
// 0x0302 answer (the map id as text) reaches the scripts through "SocketClientLua.DataIn".
constexpr const char* kServerLua = R"(
function Note(text) Engine.AddContentToErrorLog(text) end
SocketClientLua = {}
GameSceneManager = {}
local net
function SocketClientLua.NetStatuHandler(name, err) Note("status " .. name) end
function SocketClientLua.DataIn(cmd, body)
  if cmd == 0x0302 then
    Note("answer " .. body)
    Tovi.Scene.SceneManager.GetIns():LuaOnRsp0x0302(body, "map01_a")
  end
end
function GameSceneManager.IReqGotoScene(id, ln, tf)
  Note("request " .. id)
  net:SendStrMessage(0x0301, id)
end
function Connect(port)
  net = TcpGameClientForLua.New()
  net:Connect("127.0.0.1", port)
end
function Go()
  Tovi.Scene.SceneManager.GetIns():GotoScene("7", 3, "map01_a",
    function() Note("before") end,
    function(mapId) Note("after " .. mapId) end,
    function(p) end, 5)
end
function Main() end
)";

}  // namespace

TEST_F(SceneChangeTest, TheGameServersAnswerOverTheLinkLoadsTheMap) {
    kiln::test::GameTestServer server;
    // With echo off the request isn't sent back, so the answer is the frame the test sends itself.
    server.SetEcho(false);
    // Replaces the Main.lua written by SetUp. It has to happen before InitGame, which starts the
    // scripts.
    scripts.Write("Main.lua", kServerLua);
    engine->InitGame();
    ASSERT_NE(LuaClientTovi::Current(), nullptr);
    Run("Connect(" + std::to_string(server.Port()) + ")");
    // The request handler sends straight away, so the link must be up before Go() runs.
    ASSERT_TRUE(FramesUntil([] { return Has(Notes(), "status event_connection_succeed"); }))
        << Engine::GetLogError();
    Run("Go()");
    ASSERT_TRUE(server.WaitFor([&] { return server.FrameCount() >= 1; }));
    const auto request = server.Frames().back();
    EXPECT_EQ(request.cmd, 0x0301);
    // The body is the plain text of the first GotoScene argument, with no length or terminator
    // around it.
    EXPECT_EQ(std::string(request.body.begin(), request.body.end()), "7");

    const std::string mapId = "12";
    // The map id travels as the two characters "12", not as a number, and the script hands that
    // text on to LuaOnRsp0x0302.
    server.SendFrame(0x0302, 0, std::vector<uint8_t>(mapId.begin(), mapId.end()));
    ASSERT_TRUE(FramesUntil([] { return Has(Notes(), "after "); })) << Engine::GetLogError();
    const auto notes = Notes();
    size_t answer = 0, after = 0;
    ASSERT_TRUE(Has(notes, "answer 12", &answer));
    ASSERT_TRUE(Has(notes, "after 12", &after));
    // Two separate steps: the answer arrives through DataIn, and the callback follows once the
    // scene has been loaded.
    EXPECT_LT(answer, after);
    EXPECT_FALSE(Has(notes, "before"));
    EXPECT_NE(MapTerrain::GetInstance()->grid(), nullptr);
    EXPECT_EQ(kiln::engine::Scenes::ActiveSceneName(), "map01_a");
    EXPECT_EQ(SceneManager::GetIns()->curMapId(), "12");

    // The link is closed before the server goes away, as at the end of a game.
    TcpGameClientForLua::SetInsShared(nullptr);
    Tovi::Net::TcpGameClient::GetIns()->Clear();
}
