// The game link against the game test server: connect, send with stamps, receive on the main
// thread, heartbeat and dead-link detection on the hand-moved clock, reconnect and failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "link_fixture.h"
#include "net/TcpBuffer.h"

namespace {

using nettest::B;
using nettest::Bytes;
using Tovi::Net::TcpBuffer;
using Tovi::Net::TcpGameClient;

class Link : public nettest::LinkFixture {};

TEST_F(Link, SendsWithStampsAndDeliversRepliesInOrderOnTheMainThread) {
    ASSERT_TRUE(ConnectAndWait());
    // The stamp starts at 1 and is raised before use, so the first request of a connection returns
    // 2.
    EXPECT_EQ(client->SendBytes(100, B("one")), 2);
    EXPECT_EQ(client->SendString(101, "{\"two\":2}"), 3);
    EXPECT_EQ(client->SendBytes(102, std::nullopt), 4);
    EXPECT_EQ(client->SendBytes(103, Bytes{}), 5);
    // The server sends each frame's command and body back, so four requests make four callbacks.
    ASSERT_TRUE(StepUntil([&] { return data.size() == 4; }));
    const auto frames = server.Frames();
    ASSERT_EQ(frames.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(frames[i].cmd, 100 + i);
        EXPECT_EQ(frames[i].stamp, 2 + i);
    }
    EXPECT_EQ(frames[2].body, Bytes{0x80});  // a missing body is the empty map
    EXPECT_TRUE(frames[3].body.empty());
    EXPECT_EQ(data[0].first, 100);
    EXPECT_EQ(Body(0), "one");
    EXPECT_EQ(Body(1), "{\"two\":2}");
    EXPECT_EQ(data[2].second, Bytes{0x80});
    EXPECT_FALSE(data[3].second.has_value());  // a frame without body arrives without one
    // The fixture counts callbacks that run on a thread other than the test's; zero means the
    // receive loop only queued and the frame delivered.
    EXPECT_EQ(offMain, 0);
    EXPECT_EQ(statuses, std::vector<std::string>{"event_connection_succeed"});
}

TEST_F(Link, CompressedRepliesAreInflated) {
    server.SetCompressReplies(true);
    ASSERT_TRUE(ConnectAndWait());
    const std::string big(20000, 'z');
    client->SendString(7, big);
    ASSERT_TRUE(StepUntil([&] { return data.size() == 1; }));
    EXPECT_EQ(Body(0), big);
}

TEST_F(Link, ADelayedAnswerIsDelivered) {
    // This delay runs in real time while every Step moves the network clock by 24 ms, so much more
    // clock time may pass on the link before the answers come. It still has to keep its one
    // connection.
    server.SetAnswerDelay(std::chrono::milliseconds(150));
    ASSERT_TRUE(ConnectAndWait());
    client->SendString(8, "late");
    client->SendString(9, "later");
    ASSERT_TRUE(StepUntil([&] { return data.size() == 2; }));
    EXPECT_EQ(Body(0), "late");
    EXPECT_EQ(Body(1), "later");
    EXPECT_TRUE(server.WaitFor([&] { return server.Connections() == 1; }));
}

TEST_F(Link, HeartbeatIsSentEveryDelayAndItsReplyNeverReachesTheCallback) {
    ASSERT_TRUE(ConnectAndWait());
    ASSERT_TRUE(server.WaitFor([&] { return server.HeartbeatCount() >= 1; }));
    const int before = server.HeartbeatCount();
    // One delay on the clock has to bring at least one more heartbeat. The bound is open at the
    // top because other beats may already be under way.
    ASSERT_TRUE(clock->Advance(TcpGameClient::HEARTBEAT_DELAY));
    ASSERT_TRUE(server.WaitFor([&] { return server.HeartbeatCount() >= before + 1; }));
    ASSERT_TRUE(StepUntil([&] { return client->QueuedEventCount() == 0; }, 200));
    // More frames give a reply that slipped through a chance to reach the callback before the list
    // is checked.
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(server.FrameCount(), 0u);
}

TEST_F(Link, AHeartbeatReplyEndsTheDrainAndTheFrameBehindItWaitsOneFrame) {
    // The server's own answers are off, so the queue holds just the two frames pushed below, in a
    // known order.
    server.SetAnswerHeartbeats(false);
    ASSERT_TRUE(ConnectAndWait());
    server.SendHeartbeat();
    server.SendFrame(55, 0, B("behind"));
    // Receive passes only, no frames, until both are queued.
    for (int i = 0; i < 4000 && client->QueuedEventCount() < 2; ++i)
        ASSERT_TRUE(clock->Advance(TcpGameClient::RECEIVE_PAUSE));
    ASSERT_EQ(client->QueuedEventCount(), 2u);
    // An old marker value, so that the rise checked below can come only from handling the
    // heartbeat reply.
    client->lastHeartBeatTime = 1;
    client->HandleEvent();
    EXPECT_TRUE(data.empty());
    EXPECT_GT(client->lastHeartBeatTime.load(), 1);
    // The first call stopped at the heartbeat; this one takes the frame that was left in the
    // queue.
    client->HandleEvent();
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(Body(0), "behind");
}

TEST_F(Link, TwoStatusChangesInOneFrameArriveAsTwoCallsInOrder) {
    auto a = std::make_shared<Tovi::Events::NetStatusEvent>();
    a->Init("event_send_fail");
    auto b = std::make_shared<Tovi::Events::NetStatusEvent>();
    b->Init("event_connection_fail");
    // The events are queued directly, without a connection. Unlike a heartbeat reply, a status
    // event doesn't end the drain, so one call delivers both.
    client->EnqueueEvent(a);
    client->EnqueueEvent(b);
    client->HandleEvent();
    EXPECT_EQ(statuses, (std::vector<std::string>{"event_send_fail", "event_connection_fail"}));
}

// Silence alone isn't a dead link: as long as the receive loop takes its passes, the connection
// stays, and the answers held back arrive before the later one.
TEST_F(Link, AStallIsNotDetectedWhileTheReceiveLoopTurnsAndLaterFramesArriveInOrder) {
    ASSERT_TRUE(ConnectAndWait());
    server.SetStalled(true);
    client->SendString(1, "a");
    client->SendString(2, "b");
    // Twenty seconds of silence, every receive pass of them taken in turn.
    ASSERT_TRUE(clock->Advance(20000, std::chrono::seconds(60)));
    Tovi::Utils::TickManager::GetIns().Update(0.016f);
    EXPECT_TRUE(server.WaitFor([&] { return server.Connections() == 1; }));
    EXPECT_EQ(statuses, std::vector<std::string>{"event_connection_succeed"});
    server.SetStalled(false);
    client->SendString(3, "c");
    ASSERT_TRUE(StepUntil([&] { return data.size() == 3; }));
    EXPECT_EQ(Body(0), "a");
    EXPECT_EQ(Body(1), "b");
    EXPECT_EQ(Body(2), "c");
    EXPECT_TRUE(server.WaitFor([&] { return server.Connections() == 1; }));
}

TEST_F(Link, AStoppedReceiveLoopIsADeadLinkFoundByTheHeartbeatCheck) {
    ASSERT_TRUE(ConnectAndWait());
    // The scripts may set the connected flag directly: cleared, the receive loop ends; set
    // again, the connection counts as connected while nothing reads it.
    client->SetIsConnectSuccess(false);
    ASSERT_TRUE(StepUntil([&] { return !client->ReceiveLoopRunning(); }, 100));
    client->SetIsConnectSuccess(true);
    // Starts the silence from now, so the two clock moves below can be measured against the
    // time-out.
    client->SynLastHeartBeatTime();
    // One delay short of the time-out: the link must still be left alone.
    ASSERT_TRUE(clock->Advance(TcpGameClient::HEARTBEAT_TIMEOUT - TcpGameClient::HEARTBEAT_DELAY));
    EXPECT_TRUE(server.WaitFor([&] { return server.Connections() == 1; }));
    // Two more delays bring the silence to the time-out plus one delay, so a heartbeat check has
    // to find it too long and reconnect.
    ASSERT_TRUE(clock->Advance(TcpGameClient::HEARTBEAT_DELAY * 2));
    ASSERT_TRUE(StepUntil([&] { return Saw("event_reconnection_succeed"); }));
    EXPECT_TRUE(server.WaitFor([&] { return server.Connections() == 2; }));
    EXPECT_NE(Engine::GetLogError().find("heart beat time out"), std::string::npos);
    // The new connection starts its stamps over, so its first request gets 2.
    EXPECT_EQ(client->SendString(5, "again"), 2);
    ASSERT_TRUE(StepUntil([&] { return data.size() == 1; }));
}

TEST_F(Link, WhileTheHoldIsOnTheTimeOutNeverFires) {
    ASSERT_TRUE(ConnectAndWait());
    // The hold is set before the receive loop is stopped. The same steps without it end in a
    // reconnect; here even three times the time-out leaves the one connection and its single
    // status.
    client->dotCutNet = true;
    client->SetIsConnectSuccess(false);
    ASSERT_TRUE(StepUntil([&] { return !client->ReceiveLoopRunning(); }, 100));
    client->SetIsConnectSuccess(true);
    ASSERT_TRUE(clock->Advance(TcpGameClient::HEARTBEAT_TIMEOUT * 3));
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_TRUE(server.WaitFor([&] { return server.Connections() == 1; }));
    EXPECT_EQ(statuses, std::vector<std::string>{"event_connection_succeed"});
}

// Each fault of the peer ends in one reconnect; what arrived before it is still delivered.
struct Fault {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the list capture nothing; each gets
    // the test's own server.
    void (*make)(kiln::test::GameTestServer&);
};

// GoogleTest finds this function through the argument's type and uses it in messages; otherwise it
// would print the struct's raw bytes, which are pointers.
void PrintTo(const Fault& fault, std::ostream* os) {
    *os << fault.name;
}

class LinkFault : public nettest::LinkFixture, public ::testing::WithParamInterface<Fault> {};

TEST_P(LinkFault, EndsInOneReconnectAndLosesNoFrameBeforeIt) {
    ASSERT_TRUE(ConnectAndWait());
    // This frame carries stamp 5, while the first request after the reconnect carries only 2. A
    // stamp filter kept from the old connection would therefore be ahead of the new one.
    server.SendFrame(900, 5, B("before"));
    GetParam().make(server);
    ASSERT_TRUE(StepUntil([&] { return Saw("event_reconnection_succeed"); }));
    ASSERT_GE(data.size(), 1u);
    EXPECT_EQ(data[0].first, 900);
    EXPECT_EQ(Body(0), "before");
    EXPECT_TRUE(server.WaitFor([&] { return server.Connections() == 2; }));
    // The new connection starts its stamps and stamp filter afresh.
    EXPECT_EQ(client->SendString(900, "after"), 2);
    // At least two, and the last one is compared, so the check doesn't depend on how many frames
    // came in between.
    ASSERT_TRUE(StepUntil([&] { return data.size() >= 2; }));
    EXPECT_EQ(Body(data.size() - 1), "after");
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"event_connection_succeed", "event_reconnection_succeed"}));
    EXPECT_EQ(offMain, 0);
}

// The peer breaks the link in five ways: half a frame and a close, a length below the smallest
// allowed, one past the receive limit, a body that can't be inflated, and a plain close. The name
// function makes each case's name part of its test name, so the names have to be unique and may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Peer, LinkFault,
    ::testing::Values(
        Fault{"CutFrame",
              [](kiln::test::GameTestServer& s) { s.SendHalfFrameAndClose(901, 6, B("halved!")); }},
        Fault{"LengthBelowNine", [](kiln::test::GameTestServer& s) { s.SendBadLength(8); }},
        Fault{"LengthPastTheLimit",
              [](kiln::test::GameTestServer& s) { s.SendBadLength(TcpBuffer::MAX_RECEIVE + 10); }},
        Fault{"CorruptZlib", [](kiln::test::GameTestServer& s) { s.SendCorruptZlib(902, 7); }},
        Fault{"Close", [](kiln::test::GameTestServer& s) { s.CloseClients(); }}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

TEST_F(Link, RefusedConnectsEndInFailureThenACoolDownThenANewRound) {
    server.SetRefusing(true);
    client->Connect("127.0.0.1", server.Port());
    // The first round ends in a time-out status but leaves the reconnecting flag off, so the next
    // send may still trigger an attempt.
    ASSERT_TRUE(StepUntil([&] { return Saw("event_connection_timeout"); }));
    EXPECT_FALSE(client->GetReconnecting());
    // A send while offline starts the one automatic attempt, which also fails.
    client->SendString(1, "x");
    ASSERT_TRUE(StepUntil([&] { return statuses.size() == 2; }));
    EXPECT_EQ(statuses.back(), "event_connection_timeout");
    // The one automatic attempt is used up, which is why the next send reports failure and doesn't
    // try again.
    EXPECT_EQ(client->GetReconnectedNum(), 1);
    // The next trigger reports the failure and holds reconnects off.
    client->SendString(1, "x");
    ASSERT_TRUE(StepUntil([&] { return statuses.size() == 3; }));
    EXPECT_EQ(statuses.back(), "event_connection_fail");
    EXPECT_TRUE(client->GetReconnecting());
    client->SendString(1, "ignored");
    for (int i = 0; i < 10; ++i) Step();
    // Nothing new was reported: during the cool-down a send neither connects nor repeats the
    // failure.
    EXPECT_EQ(statuses.size(), 3u);
    server.SetRefusing(false);
    // The cool-down lasts one connect time-out on the hand-moved clock.
    ASSERT_TRUE(clock->Advance(TcpGameClient::CONNECT_TIMEOUT));
    // Another thread clears the flag once the clock has moved, so this waits for it and doesn't
    // read it straight away. The attempt count is back at 0 afterwards.
    ASSERT_TRUE(server.WaitFor([&] { return !client->GetReconnecting(); }));
    EXPECT_EQ(client->GetReconnectedNum(), 0);
    client->SendString(1, "x");
    ASSERT_TRUE(StepUntil([&] { return Saw("event_reconnection_succeed"); }));
    // The refused attempts never counted as connections, so the successful one is the first.
    EXPECT_TRUE(server.WaitFor([&] { return server.Connections() == 1; }));
}

TEST_F(Link, AnAddressThatIsNotNumericFailsAfterOneRetryWithoutEndlessRetrying) {
    client->Connect("game.example", server.Port());
    ASSERT_TRUE(StepUntil([&] { return Saw("event_connection_fail"); }));
    // Failure is the only status: the retry isn't reported on its own, and no time-out status
    // comes first as it does for a refused connect.
    EXPECT_EQ(statuses, std::vector<std::string>{"event_connection_fail"});
    EXPECT_TRUE(client->GetReconnecting());
    EXPECT_NE(Engine::GetLogError().find("An invalid IP address was specified."),
              std::string::npos);
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(statuses.size(), 1u);
    EXPECT_TRUE(server.WaitFor([&] { return server.Connections() == 0; }));
}

TEST_F(Link, ARestartThatStopsTheWorkerStillEndsTheCoolDown) {
    client->Connect("game.example", server.Port());
    ASSERT_TRUE(StepUntil([&] { return Saw("event_connection_fail"); }));
    ASSERT_TRUE(client->GetReconnecting());
    // The restart drops or stops the cool-down job; once its time is over, the next trigger
    // starts a new round all the same.
    Core::Threader::Clear();
    // Still inside the cool-down, so this send must not start a round, even though the job that
    // would end it is gone.
    client->SendString(1, "held off");
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "event_connection_fail"), 1);
    ASSERT_TRUE(clock->Advance(TcpGameClient::CONNECT_TIMEOUT));
    // With the time over, this send has to notice that by itself and start again. The address is
    // still not numeric, so the new round shows up as a second failure.
    client->SendString(1, "new round");
    ASSERT_TRUE(StepUntil([&] {
        return std::count(statuses.begin(), statuses.end(), "event_connection_fail") == 2;
    }));
}

TEST_F(Link, SendWhileOfflineStartsAReconnectWithTheOfflineReason) {
    ASSERT_TRUE(ConnectAndWait());
    client->Close();
    // Close alone doesn't bring the link back; the send that finds it offline does, and the logged
    // reason says so.
    client->SendString(3, "x");
    ASSERT_TRUE(StepUntil([&] { return Saw("event_reconnection_succeed"); }));
    EXPECT_NE(Engine::GetLogError().find("send offlined: _className:TcpGameClient"),
              std::string::npos);
}

TEST_F(Link, ClosingWhileTheHeartbeatSendsNeverWritesIntoAClosedSocket) {
    // With a delay of 1 ms, the 50 ms moved below are full of heartbeats that can fall into the
    // close.
    TcpGameClient::mHeartbeatDelay = 1;
    // Whether a beat meets the close is up to the threads' timing, so the race is run twenty
    // times.
    for (int round = 0; round < 20; ++round) {
        client->Connect("127.0.0.1", server.Port());
        ASSERT_TRUE(StepUntil([&] { return client->isConnected(); }));
        // The clock moves on a second thread so that beats can go out while this one closes. It is
        // joined before the next round, which keeps the rounds apart.
        std::thread beats([&] { clock->Advance(50); });
        client->Close();
        beats.join();
    }
    // One connection for each round: a beat that fails during the close must not start a
    // reconnect.
    EXPECT_TRUE(server.WaitFor([&] { return server.Connections() == 20; }));
    EXPECT_LE(client->ReceiveLoopsRunning(), 0);
}

TEST_F(Link, ConnectionsAreSeparate) {
    auto scene = std::make_shared<Tovi::Net::TcpGameClient>();
    std::vector<std::string> sceneData;
    scene->dataInCallBack = [&](int, const TcpGameClient::Body& body) {
        // The body is used without a check because the only answer this connection gets is the
        // text sent below.
        sceneData.emplace_back(body->begin(), body->end());
    };
    ASSERT_TRUE(ConnectAndWait());
    scene->Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(StepUntil([&] { return scene->isConnected(); }));
    client->SendString(1, "game");
    // The other connection has already sent a request, yet this one also begins at 2.
    EXPECT_EQ(scene->SendString(1, "scene"), 2);
    ASSERT_TRUE(StepUntil([&] { return data.size() == 1 && sceneData.size() == 1; }));
    EXPECT_EQ(Body(0), "game");
    EXPECT_EQ(sceneData[0], "scene");
    EXPECT_EQ(client->Stamp(), 2);
    // The fixture's TearDown finalizes only its own client. This connection's callback refers to a
    // local list that is destroyed before the connection itself, so it has to be ended here.
    scene->Finalize();
}

}  // namespace
