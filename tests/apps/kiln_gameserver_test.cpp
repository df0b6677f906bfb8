// kiln-gameserver as the sample's scripts and the demo meet it: the real program on a free
// port, spoken to with the game protocol's own frame code.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <thread>

#include "net/TcpBuffer.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using kiln::test::ChildProcess;
using kiln::test::TempDir;
using nlohmann::json;
using Tovi::Net::TcpBuffer;

const std::string kServer = std::string(KILN_BINARY_DIR) + "/apps/kiln-gameserver/kiln-gameserver";

// One client connection: sends frames the way the shell builds them and reads the answers.
class Client {
public:
    explicit Client(int port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() { ::close(m_fd); }
    bool Connected() const { return m_connected; }

    void Send(int cmd, int stamp, const std::string& body) {
        std::vector<uint8_t> bytes(body.begin(), body.end());
        const auto frame = TcpBuffer::PackFrame(cmd, stamp, 0, bytes);
        ASSERT_EQ(::send(m_fd, frame.data(), frame.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(frame.size()));
    }
    // The next frame, unscrambled and inflated; cmd -1 when none came within 10 s.
    TcpBuffer::Frame Next() {
        TcpBuffer::Frame frame;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_cutter.NextFrame(frame) != TcpBuffer::Cut::Frame) {
            pollfd p{m_fd, POLLIN, 0};
            if (std::chrono::steady_clock::now() >= until || ::poll(&p, 1, 100) < 0) {
                frame.cmd = -1;
                return frame;
            }
            uint8_t chunk[4096];
            const ssize_t got = (p.revents & POLLIN) ? ::recv(m_fd, chunk, sizeof chunk, 0) : 0;
            if (got > 0) m_cutter.Append(chunk, static_cast<std::size_t>(got));
            if ((p.revents & POLLIN) && got <= 0) {
                frame.cmd = -1;
                return frame;
            }
        }
        TcpBuffer::Encrypt(frame.cmd, frame.stamp, static_cast<int32_t>(frame.body.size()),
                           frame.body.data());
        if (frame.Compressed) frame.body = TcpBuffer::unCompressData(frame.body);
        return frame;
    }
    // Sends a request and returns the answer's body as JSON (with its command and stamp).
    json Ask(int cmd, int stamp, const std::string& body, int* replyCmd = nullptr,
             bool* compressed = nullptr) {
        Send(cmd, stamp, body);
        TcpBuffer::Frame frame = Next();
        if (replyCmd) *replyCmd = frame.cmd;
        if (compressed) *compressed = frame.Compressed;
        EXPECT_EQ(frame.stamp, stamp);
        return json::parse(std::string(frame.body.begin(), frame.body.end()), nullptr, false);
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    TcpBuffer m_cutter;
};

class GameServerProgram : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<ChildProcess>(
            std::vector<std::string>{kServer, "--port-file", dir.File("port").string()});
        ASSERT_TRUE(server->WaitForOutput("listening on 127.0.0.1:")) << server->Output();
        port = std::stoi(dir.Read("port"));
        ASSERT_NE(server->Output().find("listening on 127.0.0.1:" + std::to_string(port)),
                  std::string::npos);
    }
    TempDir dir{"kiln-gameserver-"};
    std::unique_ptr<ChildProcess> server;
    int port = 0;
};

TEST_F(GameServerProgram, AnswersTheSamplesRequestsAndLogsThemWithoutTheToken) {
    Client client(port);
    ASSERT_TRUE(client.Connected());
    json login = client.Ask(1001, 2, R"({"account": "road-player", "token": "t0k3n-secret"})");
    EXPECT_EQ(login, (json{{"ok", true},
                           {"account", "road-player"},
                           {"role", "Wanderer road-player"},
                           {"map", "1001"}}));
    EXPECT_EQ(client.Ask(1003, 3, R"({"text": "hello"})")["text"], "heard: hello");
    int cmd = 0;
    bool compressed = false;
    json map = client.Ask(0x0301, 4, R"({"map": "1002"})", &cmd, &compressed);
    EXPECT_EQ(cmd, 0x0302);
    EXPECT_TRUE(compressed);
    EXPECT_EQ(map, (json{{"ok", true}, {"tsi", "1002"}, {"map", "m1002"}}));
    EXPECT_EQ(client.Ask(1002, 5, "{}")["map"], "1002");
    // A heartbeat is answered with a heartbeat.
    client.Send(266, 0, std::string(1, '\x80'));
    EXPECT_EQ(client.Next().cmd, 266);

    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0);
    const std::string log = server->Output();
    EXPECT_NE(log.find("connection 1 opened"), std::string::npos) << log;
    EXPECT_NE(log.find("connection 1 request 1001 stamp 2 login of \"road-player\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("request 769 stamp 4 {\"map\": \"1002\"} -> 770"), std::string::npos) << log;
    EXPECT_EQ(log.find("t0k3n-secret"), std::string::npos) << log;
    EXPECT_NE(log.find("stopping on SIGTERM"), std::string::npos) << log;
}

struct Refusal {
    const char* name;
    bool loggedIn;
    int cmd;
    const char* body;
    const char* error;
};

class GameServerRefusal : public GameServerProgram,
                          public ::testing::WithParamInterface<Refusal> {};

TEST_P(GameServerRefusal, AnswersWithTheRequestsCommandAndTheReason) {
    const Refusal& c = GetParam();
    Client client(port);
    ASSERT_TRUE(client.Connected());
    if (c.loggedIn) {
        ASSERT_EQ(client.Ask(1001, 2, R"({"account": "a", "token": "t"})")["ok"], true);
    }
    int cmd = 0;
    json answer = client.Ask(c.cmd, 7, c.body, &cmd);
    EXPECT_EQ(cmd, c.cmd);
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer.value("error", "").find(c.error), std::string::npos) << answer.dump();
    // The connection still serves.
    EXPECT_EQ(client.Ask(1001, 8, R"({"account": "b", "token": "t"})").value("ok", !c.loggedIn),
              !c.loggedIn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameServerRefusal,
    ::testing::Values(
        Refusal{"RequestBeforeLogin", false, 1003, R"({"text": "x"})", "log in first"},
        Refusal{"BodyNotJson", false, 1001, "not json", "not a JSON object"},
        Refusal{"BadAccount", false, 1001, R"({"account": "a b", "token": "t"})", "account"},
        Refusal{"EmptyToken", false, 1001, R"({"account": "a", "token": ""})", "token"},
        Refusal{"SecondLogin", true, 1001, R"({"account": "a", "token": "t"})",
                "already logged in"},
        Refusal{"BadMap", true, 0x0301, R"({"map": "../x"})", "map id"},
        Refusal{"SayWithoutText", true, 1003, R"({"text": 5})", "text"},
        Refusal{"UnknownCommand", true, 4242, "{}", "unknown command 4242"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameServerCommandLine, BadArgumentsAndATakenPort) {
    for (const char* bad : {"--port", "--port x", "--port 70000", "--port-file", "--what"}) {
        std::vector<std::string> args{kServer};
        std::string words = bad;
        for (std::size_t at = 0; at != std::string::npos;) {
            const std::size_t next = words.find(' ', at);
            args.push_back(words.substr(at, next == std::string::npos ? next : next - at));
            at = next == std::string::npos ? next : next + 1;
        }
        auto [code, output] = ChildProcess::Run(args);
        EXPECT_EQ(code, 2) << bad << "\n" << output;
        EXPECT_NE(output.find("Usage: kiln-gameserver"), std::string::npos) << output;
    }
    TempDir dir;
    ChildProcess first({kServer, "--port-file", dir.File("port").string()});
    ASSERT_TRUE(first.WaitForOutput("listening on"));
    const std::string port = dir.Read("port").substr(0, dir.Read("port").find('\n'));
    auto [code, output] = ChildProcess::Run({kServer, "--port", port});
    EXPECT_EQ(code, 1) << output;
    EXPECT_NE(output.find("cannot listen on 127.0.0.1:" + port + ": Address already in use"),
              std::string::npos)
        << output;
}

}  // namespace
