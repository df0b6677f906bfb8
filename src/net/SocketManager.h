#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kiln::lua {
class Registry;
}

namespace Core::Net {
class ByteBuffer;
}

namespace Core::Manager {

// The scripts' own TCP client with simple framing: every frame is a signed 32-bit
// little-endian body length and the body. Connection events and received frames reach the
// scripts through the event bus, dispatched under the manager itself as context (queued under
// the bus's lock, delivered on the main thread, dropped without a listener):
//   "SOCKET_CONNECT"  the connection is up and reading
//   "SOCKET_DATA"     one complete frame, as a read-mode ByteBuffer over its body
//   "SOCKET_CLOSE"    Close found a connection
//   "SOCKET_ERROR"    the peer closed ("bytesRead < 1"), a read failed, or the peer announced a
//                     frame length below 0 or above MAX_FRAME_LENGTH (the connection is closed)
//
// Threads: each connection has a reader (connect, then reads of up to MAX_READ bytes and the
// frame cutting) and a writer that sends queued frames one after the other, so frames never
// interleave on the stream. The current connection is guarded by one lock; a closed connection
// is shut down at once and its threads are joined (and its socket closed) by the next call of
// the main thread, never while one of its threads still uses the socket.
class SocketManager {
public:
    static constexpr const char* SOCKET_CONNECT = "SOCKET_CONNECT";
    static constexpr const char* SOCKET_DATA = "SOCKET_DATA";
    static constexpr const char* SOCKET_CLOSE = "SOCKET_CLOSE";
    static constexpr const char* SOCKET_ERROR = "SOCKET_ERROR";
    static constexpr int MAX_READ = 8192;
    // The largest body a peer may announce.
    static constexpr std::int32_t MAX_FRAME_LENGTH = 16 * 1024 * 1024;
    static constexpr int SEND_RECEIVE_TIMEOUT_MS = 1000;

    // The shared manager, made on first use.
    static SocketManager* instance();
    // A manager of its own; logs "Please use instance to get SocketManager" when the shared
    // one exists.
    static std::shared_ptr<SocketManager> New();

    SocketManager();
    ~SocketManager();
    SocketManager(const SocketManager&) = delete;
    SocketManager& operator=(const SocketManager&) = delete;

    // Makes the empty receive stream. Call once before the first connect.
    void Init();
    void Connect(const std::string& ip, int port);
    void Reconnect();
    void Close();
    void Despose();
    // Sends `buffer`'s bytes as one frame, then closes the buffer.
    void SendMessage(Core::Net::ByteBuffer& buffer);

    // A flag for the scripts (`isLogin`); Close clears it.
    bool GetIsLogin() const { return isLogin.load(); }
    void SetIsLogin(bool value) { isLogin = value; }
    std::atomic<bool> isLogin{false};
    // Whether a connection is up (connected and not closed).
    bool connected() const;
    // Whether there is a connection at all (connecting, connected or failing): the scripts'
    // `client` variable is true then, nil otherwise.
    bool HasClient() const;

    // Cuts complete frames (a frame with an empty body too) from the bytes, appended to what is
    // kept from before, and dispatches each. A bad announced length dispatches "SOCKET_ERROR"
    // and returns false. The connection's reader uses its own stream; this entry cuts into the
    // receive stream that Init made (main thread, without a connection).
    bool _OnReceive(const std::uint8_t* bytes, std::size_t length);
    // Logs the last read's bytes as upper-case hexadecimal pairs, as one error line.
    void _PrintBytes() const;
    // Bytes that Init's receive stream keeps, not yet cut into frames.
    std::size_t PendingBytes() const { return m_memStream.size(); }

    static void RegisterLua(kiln::lua::Registry& registry);

private:
    struct Connection {
        int fd = -1;
        bool connected = false;  // under the manager's lock
        bool closed = false;     // under the manager's lock
        std::condition_variable wake;
        std::deque<std::vector<std::uint8_t>> outgoing;   // under the manager's lock
        std::array<std::uint8_t, MAX_READ> readBuffer{};  // reader thread only
        std::vector<std::uint8_t> memStream;              // reader thread only
        std::thread reader;
        std::thread writer;
        ~Connection();
    };

    void _Connect();
    void ReadLoop(Connection* c, std::string ip, int port);
    void WriteLoop(Connection* c);
    void _WriteMessage(const std::vector<std::uint8_t>& message);
    // Closes `c` if it is still the current connection (the reader's faults); true when it was.
    // `errorLine`, when given, goes to the error log before the scripts hear of the close.
    bool CloseIfCurrent(Connection* c, const std::string& errorLine = {});
    void Dispatch(const char* name);
    void Dispatch(const char* name, std::string text);
    void DispatchData(std::vector<std::uint8_t> body);
    // The frame cutting of _OnReceive on `stream`; an error text when a length is bad.
    std::string Cut(std::vector<std::uint8_t>& stream, const std::uint8_t* bytes,
                    std::size_t length);
    // Joins and frees the closed connections whose threads are not the caller.
    void Reap();

    mutable std::mutex m_lock;
    std::shared_ptr<Connection> m_client;
    std::vector<std::shared_ptr<Connection>> m_retired;
    std::string _ip;
    int _port = 0;
    std::array<std::uint8_t, MAX_READ> _byteBuffer{};  // the last read's bytes, under the lock
    std::vector<std::uint8_t> m_memStream;             // Init's receive stream
    bool m_initialised = false;
};

}  // namespace Core::Manager
