// The facade over the game and scene connections, driven from C++ against the test server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ObjectPool.h"
#include "link_fixture.h"
#include "net/TcpGameClientForLua.h"

namespace {

using nettest::B;
using nettest::Bytes;
using Tovi::Net::TcpGameClient;

// Adds a facade to the link fixture. The base's members, the hand-moved clock among them, are
// built before the facade is, so its connections are created with that clock in place.
class Facade : public nettest::LinkFixture {
protected:
    void TearDown() override {
        // Both owners of the facade let go before the game connection is reset. That connection is
        // shared by the whole process and outlives the test, so its state and its hold flag are
        // put back by hand.
        facade.reset();
        TcpGameClientForLua::SetInsShared(nullptr);
        game->Clear();
        game->dotCutNet = false;
        nettest::LinkFixture::TearDown();
    }
    std::shared_ptr<TcpGameClientForLua> facade = TcpGameClientForLua::New();
    TcpGameClient* game = TcpGameClient::GetIns();
};

// The facade borrows the shared game connection but has a scene connection of its own, whose class
// name and event names keep the two apart.
TEST_F(Facade, MakesItselfInsAndOwnsASceneConnection) {
    EXPECT_EQ(TcpGameClientForLua::ins(), facade.get());
    EXPECT_EQ(facade->tcp, game);
    ASSERT_TRUE(facade->sceneTcp);
    EXPECT_EQ(facade->sceneTcp->className(), "TcpSceneGameClient");
    EXPECT_EQ(facade->sceneTcp->envMsgSuc, "event_scene_connection_succeed");
    EXPECT_EQ(game->className(), "TcpGameClient");
}

TEST_F(Facade, SendMessageWithoutBodySendsTheEmptyMapAndSceneStaysSeparate) {
    Watch(*facade->sceneTcp);  // scene events land in the fixture's lists
    facade->Connect("127.0.0.1", server.Port());
    // The game connection isn't watched here, so its flag is polled instead of the fixture's
    // status list.
    ASSERT_TRUE(StepUntil([&] { return game->isConnected(); }));
    facade->SendMessage(10, std::nullopt);
    facade->SendStrMessage(11, "s");
    facade->ConnectScene("127.0.0.1", server.Port());
    ASSERT_TRUE(StepUntil([&] { return Saw("event_scene_connection_succeed"); }));
    // The scene connection's first request carries its own stamp 2.
    facade->SendSceneStrMessage(12, "scene");
    facade->SendSceneMessage(13, Bytes{1, 2});
    // Two frames from each connection. Each counts its own stamps from 2, so the stamps run 2, 3
    // and again 2, 3.
    ASSERT_TRUE(server.WaitFor([&] { return server.FrameCount() == 4; }));
    const auto frames = server.Frames();
    EXPECT_EQ(frames[0].body, Bytes{0x80});
    EXPECT_EQ(frames[0].stamp, 2);
    EXPECT_EQ(frames[1].stamp, 3);
    EXPECT_EQ(frames[2].stamp, 2);
    EXPECT_EQ(frames[2].body, B("scene"));
    EXPECT_EQ(frames[3].stamp, 3);
    EXPECT_TRUE(game->isConnected());
    EXPECT_EQ(game->Stamp(), 3);
}

TEST_F(Facade, SwitchingTheHoldOffRefreshesBothHeartbeatTimesOnlyWhenItChanges) {
    auto& scene = *facade->sceneTcp;
    // 5 is a marker: any refresh replaces it with the clock's time.
    game->lastHeartBeatTime = 5;
    scene.lastHeartBeatTime = 5;
    facade->SetDotCutNet(false);  // already off: nothing touched
    EXPECT_EQ(game->lastHeartBeatTime.load(), 5);
    scene.dotCutNet = true;
    // The game connection's flag alone decides whether this is a change, yet the value is written
    // to the scene connection either way.
    facade->SetDotCutNet(false);  // the game connection's flag is off: still untouched
    EXPECT_EQ(scene.lastHeartBeatTime.load(), 5);
    EXPECT_FALSE(scene.dotCutNet.load());
    facade->SetDotCutNet(true);
    EXPECT_TRUE(facade->dotCutNet());
    EXPECT_TRUE(scene.dotCutNet.load());
    facade->SetDotCutNet(false);
    EXPECT_EQ(game->lastHeartBeatTime.load(), clock->NowMs());
    EXPECT_EQ(scene.lastHeartBeatTime.load(), clock->NowMs());
}

TEST_F(Facade, AHoldLongerThanTheTimeOutReleasedDoesNotReconnect) {
    facade->Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(StepUntil([&] { return game->isConnected(); }));
    ASSERT_TRUE(server.WaitFor([&] { return server.Connections() == 1; }));
    // With the hold on and the receive loop ended, the clock runs for twice the time-out.
    // Releasing the hold has to refresh the heartbeat time, or the next check would count that
    // whole silence and open a second connection.
    facade->SetDotCutNet(true);
    // Nothing reads the link while the flag is cleared and set again (see the link tests).
    game->SetIsConnectSuccess(false);
    ASSERT_TRUE(StepUntil([&] { return !game->ReceiveLoopRunning(); }, 100));
    game->SetIsConnectSuccess(true);
    ASSERT_TRUE(clock->Advance(TcpGameClient::HEARTBEAT_TIMEOUT * 2));
    facade->SetDotCutNet(false);
    ASSERT_TRUE(clock->Advance(TcpGameClient::HEARTBEAT_DELAY * 2));
    EXPECT_TRUE(server.WaitFor([&] { return server.Connections() == 1; }));
}

TEST_F(Facade, SettingsApplyToBothConnections) {
    // These settings are static and serve both connections; the base fixture's TearDown puts the
    // defaults back.
    TcpGameClientForLua::SetConnectTimeout(10);
    TcpGameClientForLua::SetHeartbeatDelay(20);
    TcpGameClientForLua::SetHeartbeatTimeout(30);
    EXPECT_EQ(TcpGameClient::mConnectTimeout.load(), 10);
    EXPECT_EQ(TcpGameClient::mHeartbeatDelay.load(), 20);
    EXPECT_EQ(TcpGameClient::mHeartbeatTimeout.load(), 30);
    // Reconnect counts and connecting flags, by contrast, are kept per connection.
    facade->SetReconnectedNumScene(1);
    EXPECT_EQ(facade->GetReconnectedNumScene(), 1);
    EXPECT_EQ(facade->GetReconnectedNum(), 0);
    facade->SetConnecting(true);
    EXPECT_TRUE(game->GetConnecting());
    EXPECT_FALSE(facade->GetConnectingScene());
    // Undone by hand because the shared game connection lives on into the next test.
    facade->SetConnecting(false);
}

TEST_F(Facade, ANewFacadeTearsTheReplacedSceneConnectionDownWithItsThreads) {
    facade->ConnectScene("127.0.0.1", server.Port());
    ASSERT_TRUE(StepUntil([&] { return facade->sceneTcp->isConnected(); }));
    ASSERT_TRUE(server.WaitFor([&] { return server.Connections() == 1; }));
    EXPECT_TRUE(facade->sceneTcp->HasHeartbeatThread());
    // Creating the second facade is what tears down the first one's scene connection, although the
    // first is still held here.
    auto second = TcpGameClientForLua::New();
    EXPECT_EQ(TcpGameClientForLua::ins(), second.get());
    EXPECT_FALSE(facade->sceneTcp->isConnected());
    EXPECT_FALSE(facade->sceneTcp->HasHeartbeatThread());
    EXPECT_FALSE(facade->sceneTcp->ReceiveLoopRunning());
    ASSERT_TRUE(server.WaitFor([&] { return server.OpenClients() == 0; }));
    // The old facade's calls do nothing harmful any more.
    facade->ConnectScene("127.0.0.1", server.Port());
    facade->SendSceneStrMessage(1, "x");
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_TRUE(server.WaitFor([&] { return server.Connections() == 1; }));
    // The game connection now reports to the new facade.
    facade.reset();
    EXPECT_TRUE(static_cast<bool>(game->netStatuCallBack));
    // The shared instance and the local pointer both own the new facade, so its callback goes only
    // once both have let go.
    TcpGameClientForLua::SetInsShared(nullptr);
    second.reset();
    EXPECT_FALSE(static_cast<bool>(game->netStatuCallBack));
}

TEST_F(Facade, ClearEmptiesBothConnections) {
    facade->Connect("127.0.0.1", server.Port());
    facade->ConnectScene("127.0.0.1", server.Port());
    ASSERT_TRUE(StepUntil([&] { return game->isConnected() && facade->sceneTcp->isConnected(); }));
    facade->SendStrMessage(1, "a");
    facade->Clear();
    EXPECT_FALSE(game->isConnected());
    EXPECT_FALSE(facade->sceneTcp->isConnected());
    // Back at the starting value, so the next request would carry stamp 2 again.
    EXPECT_EQ(game->Stamp(), 1);
    EXPECT_EQ(game->QueuedEventCount(), 0u);
    EXPECT_EQ(facade->ClearCount(), 1);
}

}  // namespace
