#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kiln::test {

// A plain TCP peer on a free 127.0.0.1 port: it accepts connections (the newest one is the one
// it talks to), keeps every byte it receives, sends raw bytes on request and can drop the
// connection. One thread; the destructor stops it and closes everything.
class TcpPeer {
public:
    TcpPeer();
    ~TcpPeer();
    TcpPeer(const TcpPeer&) = delete;
    TcpPeer& operator=(const TcpPeer&) = delete;

    int Port() const { return m_port; }
    // Sends to the newest connection (waits until there is one, at most 10 s).
    void Send(const std::vector<std::uint8_t>& bytes);
    // Closes the newest connection.
    void CloseClient();
    std::vector<std::uint8_t> Received() const;
    int Connections() const { return m_connections.load(); }

    bool WaitFor(const std::function<bool()>& pred,
                 std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    // A frame of the scripts' socket: the body's length (32-bit little-endian) and the body.
    static std::vector<std::uint8_t> Frame(const std::vector<std::uint8_t>& body);

private:
    void Run();

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    int m_client = -1;  // under m_mutex
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    std::vector<std::uint8_t> m_received;
    std::thread m_thread;
};

}  // namespace kiln::test
