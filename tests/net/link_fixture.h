#pragma once

// A game connection against the project's game test server, on a network clock the test moves
// by hand. Step() is one receive pass (24 ms of clock time) and one frame of the tick list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/Engine.h"
#include "core/ObjectPool.h"
#include "core/TickManager.h"
#include "net/TcpGameClient.h"
#include "support/CapturedLog.h"
#include "support/GameTestServer.h"
#include "support/ManualNetClock.h"

namespace nettest {

using Bytes = std::vector<uint8_t>;
using Tovi::Net::TcpGameClient;

inline Bytes B(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::SetLogError({});
        Watch(*client);
    }
    void TearDown() override {
        client->Finalize();
        TcpGameClient::mConnectTimeout = TcpGameClient::CONNECT_TIMEOUT;
        TcpGameClient::mHeartbeatDelay = TcpGameClient::HEARTBEAT_DELAY;
        TcpGameClient::mHeartbeatTimeout = TcpGameClient::HEARTBEAT_TIMEOUT;
        TcpGameClient::mMaxReconnect = TcpGameClient::MAX_RECONNECT;
        Core::ObjectPool::Clear(std::type_index(typeid(Tovi::Events::NetDataEvent)));
        Engine::SetLogError({});
    }
    void Watch(TcpGameClient& c) {
        c.dataInCallBack = [this](int cmd, const TcpGameClient::Body& body) {
            offMain += std::this_thread::get_id() != main;
            data.emplace_back(cmd, body);
        };
        c.netStatuCallBack = [this](const std::string& statu, const std::string& err) {
            offMain += std::this_thread::get_id() != main;
            EXPECT_EQ(err, "");
            statuses.push_back(statu);
        };
    }
    // One receive pass and one frame.
    void Step() {
        EXPECT_TRUE(clock->Advance(TcpGameClient::RECEIVE_PAUSE));
        Tovi::Utils::TickManager::GetIns().Update(0.016f);
        EXPECT_LE(client->ReceiveLoopsRunning(), 1);
    }
    // Steps until pred holds (at most `steps` passes); false if it never did.
    template <class Pred>
    bool StepUntil(Pred pred, int steps = 4000) {
        for (int i = 0; i < steps; ++i) {
            if (pred()) return true;
            Step();
            if (i > 50) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }
    bool Saw(const std::string& status) const {
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }
    // Connects and waits until the client saw the success and the server took the connection
    // (frames the server pushes go to the connections it has accepted).
    bool ConnectAndWait() {
        const int before = server.Connections();
        client->Connect("127.0.0.1", server.Port());
        return StepUntil(
            [&] { return Saw("event_connection_succeed") && server.Connections() > before; });
    }
    std::string Body(std::size_t i) const {
        const auto& b = data.at(i).second;
        return b ? std::string(b->begin(), b->end()) : std::string("<none>");
    }

    kiln::test::CapturedLog log{Logger::LogLevel::DEBUG};
    kiln::test::ManualNetClock::Scope clockScope;
    std::shared_ptr<kiln::test::ManualNetClock> clock = clockScope.clock;
    kiln::test::GameTestServer server;
    std::shared_ptr<TcpGameClient> client = std::make_shared<TcpGameClient>();
    std::thread::id main = std::this_thread::get_id();
    int offMain = 0;
    std::vector<std::pair<int, TcpGameClient::Body>> data;
    std::vector<std::string> statuses;
};

}  // namespace nettest
