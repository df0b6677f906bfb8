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

namespace kiln::test {

// A game server of our own on a free 127.0.0.1 port, speaking the game protocol from the
// server side with the shell's own frame code: it cuts the client's frames, records them
// unscrambled, answers each request with a frame of the same command and stamp carrying the
// same body (zlib-compressed when asked), answers heartbeats with a heartbeat, and misbehaves
// on demand. One thread; every action the test asks for runs on it in the order asked.
class GameTestServer {
public:
    struct Received {
        int cmd = 0;
        int stamp = 0;
        std::vector<uint8_t> body;
    };

    GameTestServer();
    ~GameTestServer();
    GameTestServer(const GameTestServer&) = delete;
    GameTestServer& operator=(const GameTestServer&) = delete;

    int Port() const { return m_port; }

    // --- behaviour (from the next frame on) ---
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
    void Listen();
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

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<std::pair<std::function<void()>, std::shared_ptr<bool>>> m_actions;
    std::vector<Received> m_frames;
    int m_heartbeats = 0;
    int m_connections = 0;
    int m_open = 0;
    std::thread m_thread;
};

}  // namespace kiln::test
