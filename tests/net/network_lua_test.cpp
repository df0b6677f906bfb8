// A script drives both connections through TcpGameClientForLua in a shell started the way
// kiln-shell starts it (core services installed, Engine.StartUp), against the game test server.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/Engine.h"
#include "core/ObjectPool.h"
#include "engine/SceneObject.h"
#include "luabridge/LuaClientTovi.h"
#include "net/TcpGameClientForLua.h"
#include "support/GameTestServer.h"
#include "support/TempDir.h"
#include "support/WiredShell.h"

namespace {

// Runs a Lua program through the engine's normal start-up and judges it by the notes it leaves in
// the engine's error log. The fixture fills the test server's port into the script, writes it to a
// temporary folder and points the Lua client there before StartUp runs Main. Main opens the game
// and the scene connection, and the script sends its messages only from the "succeed" status
// callbacks. The test steps frames until the expected note appears.
constexpr const char* kMain = R"(
SocketClientLua = {}
local net
local function Note(text) Engine.AddContentToErrorLog(text) end
function SocketClientLua.DataIn(cmd, body)
  Note("data " .. cmd .. " " .. (body == nil and "nil" or ("[" .. body .. "]")))
end
function SocketClientLua.NetStatuHandler(name, err)
  Note("status " .. name .. " <" .. err .. ">")
  if name == "event_connection_succeed" then
    net:SendMessage(300, "hello")
    net:SendStrMessage(301, "text")
    net:SendMessage(302, nil)
  end
end
function SocketClientLua.SceneDataIn(cmd, body)
  Note("scene data " .. cmd .. " " .. (body == nil and "nil" or ("[" .. body .. "]")))
end
function SocketClientLua.SceneNetStatuHandler(name, err)
  Note("scene status " .. name)
  if name == "event_scene_connection_succeed" then net:SendSceneStrMessage(400, "in scene") end
end
function Main(debug)
  net = TcpGameClientForLua.New()
  Note("ins " .. tostring(TcpGameClientForLua.ins == net))
  net.dotCutNet = true
  Note("hold " .. tostring(net.dotCutNet))
  net.dotCutNet = false
  Note("delay " .. type(net.netDelay))
  local ok, err = pcall(function() net:SendMessage(1, {}) end)
  Note("bad body " .. tostring(ok) .. " " .. tostring(err))
  net:Connect("127.0.0.1", PORT)
  net:ConnectScene("127.0.0.1", PORT)
end
)";

class NetworkLua : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SetLogError({});
        std::string main = kMain;
        // Each call replaces the first PORT still left, so two calls are needed: one for Connect,
        // one for ConnectScene. A third would find nothing and throw.
        main.replace(main.find("PORT"), 4, std::to_string(server.Port()));
        main.replace(main.find("PORT"), 4, std::to_string(server.Port()));
        scripts.Write("Common/Global.lua", "");
        scripts.Write("Main.lua", main);
        LuaClientTovi::SetScriptFolder(scripts.Path().string());
    }
    void TearDown() override {
        // The shell goes first, while the script folder and shared client it ran with are still
        // set. The rest is static state that would otherwise leak into the next test.
        shell.reset();
        LuaClientTovi::SetScriptFolder({});
        TcpGameClientForLua::SetInsShared(nullptr);
        Tovi::Net::TcpGameClient::GetIns()->Clear();
        Core::ObjectPool::Clear(std::type_index(typeid(Tovi::Events::NetDataEvent)));
        Engine::SetLogError({});
    }
    // Matches anywhere in the log since SetUp emptied it, so "data 266" would also find "scene
    // data 266".
    bool Has(const std::string& note) const {
        return Engine::GetLogError().find(note) != std::string::npos;
    }
    // Runs frames (real time on the steady clock) until the note is in the error log.
    bool FramesUntil(const std::string& note) {
        // The limit is ten seconds of wall-clock time, not of frame time. A note already in the
        // log returns true without running a frame.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!Has(note)) {
            if (std::chrono::steady_clock::now() > until) return false;
            shell->player->Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    kiln::test::GameTestServer server;
    kiln::test::TempDir scripts{"kiln-netlua-"};
    std::unique_ptr<kiln::test::WiredShell> shell =
        std::make_unique<kiln::test::WiredShell>("kiln-netlua-");
};

TEST_F(NetworkLua, AScriptConnectsSendsAndReceivesPacketsAndStatusNames) {
    auto* core = kiln::engine::SceneObject::Create("Engine");
    Engine* engine = core->AddComponent<Engine>();
    ASSERT_NE(engine, nullptr);
    engine->StartUp();
    // No frame has been stepped yet: these four notes come from Main, which runs inside StartUp.
    EXPECT_TRUE(Has("ins true"));
    EXPECT_TRUE(Has("hold true"));
    EXPECT_TRUE(Has("delay number"));
    EXPECT_TRUE(Has("bad body false invalid arguments to method: TcpGameClientForLua.SendMessage"));
    ASSERT_TRUE(FramesUntil("status event_connection_succeed <>"));
    // 302 was sent last with a nil body and comes back as the single byte 0x80, not as nil.
    ASSERT_TRUE(FramesUntil("data 302 [\x80]"));
    EXPECT_TRUE(Has("data 300 [hello]"));
    EXPECT_TRUE(Has("data 301 [text]"));
    const std::string log = Engine::GetLogError();
    EXPECT_LT(log.find("data 300"), log.find("data 301"));
    EXPECT_LT(log.find("data 301"), log.find("data 302"));
    ASSERT_TRUE(FramesUntil("scene data 400 [in scene]"));
    EXPECT_TRUE(Has("scene status event_scene_connection_succeed"));
    // A frame without body reaches the script as nil; a heartbeat never does. (The server
    // pushes to its newest client, the scene connection.)
    server.SendHeartbeat();
    server.SendFrame(303, 0, {});
    ASSERT_TRUE(FramesUntil("scene data 303 nil"));
    // The heartbeat went out before frame 303 on the same connection, so a note for it would be in
    // the log by now.
    EXPECT_FALSE(Has("data 266"));
    // The server goes away: the game connection reconnects and says so.
    server.CloseClients();
    // The reconnect has its own status name, so the note of the first connect cannot satisfy this
    // wait.
    ASSERT_TRUE(FramesUntil("status event_reconnection_succeed <>"));
    ASSERT_TRUE(FramesUntil("scene status event_scene_reconnection_succeed"));
}

}  // namespace
