#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "net/TcpBuffer.h"

namespace kiln::gameserver {

// The server side of the game protocol, on 127.0.0.1, with the shell's own frame code: it
// accepts connections, cuts each client's frames, unscrambles them, answers heartbeats with a
// heartbeat and hands every other request to the request handler, whose replies go back to the
// client that asked (with the request's command and stamp unless the reply says otherwise).
// Without a handler each request is echoed. Both the project's game server program and the
// tests' server are made of it; the tests also use its fault switches.
//
// One thread owns the sockets; every call from outside runs on it, in the order made, and
// returns once it ran. Handlers run on that thread too.
class GameServer {
public:
    struct Received {
        int cmd = 0;
        int stamp = 0;
        std::vector<uint8_t> body;
    };
    struct Reply {
        int cmd = 0;
        int stamp = 0;
        std::vector<uint8_t> body;
        bool compress = false;
    };
    // (connection number, request) -> the frames to send back, in order.
    using RequestHandler = std::function<std::vector<Reply>(int connection, const Received&)>;
    // (connection number, opened) when a client connects or goes away.
    using ConnectionHandler = std::function<void(int connection, bool opened)>;

    // Listens on `port` (0: a free one). Throws std::runtime_error with the reason when it
    // cannot listen.
    explicit GameServer(int port = 0);
    virtual ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    int Port() const { return m_port; }

    // --- behaviour (from the next frame on) ---
    void SetRequestHandler(RequestHandler handler);
    void SetConnectionHandler(ConnectionHandler handler);
    void SetEcho(bool on);
    void SetCompressReplies(bool on);
    void SetAnswerHeartbeats(bool on);
    // Answers wait this long (real time) before they are sent.
    void SetAnswerDelay(std::chrono::milliseconds delay);
    // While stalled the server reads nothing and answers nothing, keeping the connections
    // open; released, it handles what waited, in order.
    void SetStalled(bool on);
    // While refusing nobody listens on the port, so connects are refused.
    void SetRefusing(bool on);
    // Closes every client connection.
    void CloseClients();

    // --- frames pushed to the newest client ---
    void SendFrame(int cmd, int stamp, std::vector<uint8_t> body, bool compress = false);
    void SendHeartbeat();
    void SendRaw(std::vector<uint8_t> bytes);
    // The first half of a frame, then the connection closes.
    void SendHalfFrameAndClose(int cmd, int stamp, std::vector<uint8_t> body);
    // A header whose length field is `length`, with whatever body bytes it announces up to 64.
    void SendBadLength(int32_t length, int cmd = 77);
    // A frame flagged compressed whose body is not a zlib stream.
    void SendCorruptZlib(int cmd, int stamp);

    // --- what happened ---
    // Requests received (heartbeats not included), in order.
    std::vector<Received> Frames() const;
    std::size_t FrameCount() const;
    int HeartbeatCount() const;
    int Connections() const;
    int OpenClients() const;
    // Waits (real time, at most `limit`) until pred holds; false if it never did.
    bool WaitFor(const std::function<bool()>& pred,
                 std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

private:
    struct Client {
        int fd = -1;
        int number = 0;
        Tovi::Net::TcpBuffer cutter;
    };
    struct Pending {
        std::chrono::steady_clock::time_point due;
        int fd;
        std::vector<uint8_t> bytes;
    };

    void Run();
    // Runs `action` on the server thread and waits for it.
    void Do(std::function<void()> action);
    bool Listen();
    void StopListening();
    void Accept();
    void ReadClient(Client& client);
    void Answer(int fd, std::vector<uint8_t> bytes);
    void Write(int fd, const std::vector<uint8_t>& bytes);
    void DropClient(int fd);
    int Newest() const;

    int m_port = 0;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    bool m_running = true;

    // Server thread only.
    std::map<int, std::unique_ptr<Client>> m_clients;
    std::deque<Pending> m_pending;
    int m_newest = -1;
    bool m_echo = true;
    bool m_compress = false;
    bool m_answerHeartbeats = true;
    bool m_stalled = false;
    std::chrono::milliseconds m_delay{0};
    RequestHandler m_handler;
    ConnectionHandler m_connectionHandler;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<std::pair<std::function<void()>, std::shared_ptr<bool>>> m_actions;
    std::vector<Received> m_frames;
    int m_heartbeats = 0;
    int m_connections = 0;
    int m_open = 0;
    std::thread m_thread;
};

}  // namespace kiln::gameserver
