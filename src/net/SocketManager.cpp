/*
 * Runs a framed TCP client on two threads per connection and reports to the scripts through the
 * event bus. _Connect makes the socket and starts a reader, which connects, receives and cuts
 * frames, and a writer, which sends what _WriteMessage queued. m_lock guards the current
 * connection, its flags and its queue, and is released before a join, a blocking socket call or a
 * dispatch. Closing marks a connection, shuts its socket down and moves it to m_retired; Reap
 * later joins the threads, and the last reference then closes the descriptor.
 */
#include "net/SocketManager.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <any>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/EventContext.h"
#include "core/EventManager.h"
#include "core/Logger.h"
#include "net/ByteBuffer.h"

namespace Core::Manager {
namespace {

std::string ErrorText(int error) {
    return std::strerror(error);
}

// The first IPv4 address of `host` (a name or a numeric address), or an error text.
bool Resolve(const std::string& host, int port, sockaddr_in& out, std::string& error) {
    addrinfo hints{};
    // Restricting the look-up to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0 || found == nullptr) {
        error = "cannot resolve " + host + ": " + gai_strerror(rc);
        return false;
    }
    out = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    out.sin_port = htons(static_cast<uint16_t>(port));
    freeaddrinfo(found);
    return true;
}

}  // namespace

// Both threads must be joined before this runs: a thread still in recv or send could otherwise
// meet a reused descriptor number, and destroying a joinable std::thread ends the program.
SocketManager::Connection::~Connection() {
    if (fd >= 0) ::close(fd);
}

namespace {
std::atomic<bool> s_instanceMade{false};
}

SocketManager* SocketManager::instance() {
    static SocketManager manager;
    s_instanceMade = true;
    return &manager;
}

std::shared_ptr<SocketManager> SocketManager::New() {
    if (s_instanceMade) Logger::LogError("Please use instance to get SocketManager");
    return std::make_shared<SocketManager>();
}

SocketManager::SocketManager() = default;

// The list is swapped out under the lock and joined outside it, because both loops need the lock
// to see that they are closed. There is no test for the calling thread as in Reap, so the manager
// must not be destroyed from one of its own threads.
SocketManager::~SocketManager() {
    Close();
    std::vector<std::shared_ptr<Connection>> retired;
    {
        std::lock_guard lock(m_lock);
        retired.swap(m_retired);
    }
    for (auto& c : retired) {
        if (c->reader.joinable()) c->reader.join();
        if (c->writer.joinable()) c->writer.join();
    }
}

void SocketManager::Init() {
    m_memStream.clear();
    m_initialised = true;
}

void SocketManager::Connect(const std::string& ip, int port) {
    _ip = ip;
    _port = port;
    _Connect();
}

// Closing first lets the scripts hear SOCKET_CLOSE for the old connection; _Connect alone replaces
// it without that event. The address is the one last given to Connect.
void SocketManager::Reconnect() {
    Close();
    _Connect();
}

// Returns before the connection is up: the reader does the connecting, and the outcome arrives as
// an event. Reap comes first and may wait for the threads of earlier connections to end.
void SocketManager::_Connect() {
    Reap();
    auto c = std::make_shared<Connection>();
    c->fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (c->fd < 0) {
        Close();
        Logger::LogError(ErrorText(errno));
        return;
    }
    // Splits milliseconds into seconds and microseconds: 1000 gives 1 and 0, 1500 would give 1 and
    // 500000. It limits how long a send may block; recv has no limit and is ended by shutdown.
    timeval timeout{SEND_RECEIVE_TIMEOUT_MS / 1000, (SEND_RECEIVE_TIMEOUT_MS % 1000) * 1000};
    setsockopt(c->fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    int one = 1;
    // Small frames go out at once instead of waiting to be merged with later ones.
    setsockopt(c->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    {
        std::lock_guard lock(m_lock);
        // The old connection is forgotten; it is shut down so that its threads end.
        if (m_client) {
            m_client->closed = true;
            ::shutdown(m_client->fd, SHUT_RDWR);
            m_client->wake.notify_all();
            m_retired.push_back(std::move(m_client));
        }
        m_client = c;
        // The threads get a plain pointer; m_client or m_retired holds the owning reference until
        // they are joined. The address is copied into the reader, so a later Connect cannot change
        // it there. Starting both under the lock means Reap never sees a connection with half-set
        // threads.
        Connection* raw = c.get();
        c->reader = std::thread([this, raw, ip = _ip, port = _port] { ReadLoop(raw, ip, port); });
        c->writer = std::thread([this, raw] { WriteLoop(raw); });
    }
}

bool SocketManager::connected() const {
    std::lock_guard lock(m_lock);
    return m_client && m_client->connected && !m_client->closed;
}

bool SocketManager::HasClient() const {
    std::lock_guard lock(m_lock);
    return m_client != nullptr;
}

// The shutdown ends a blocked recv or send and the notify wakes an idle writer, but nothing is
// joined here. The event is sent after the lock is released and only if there was a connection, so
// a second Close is silent.
void SocketManager::Close() {
    bool had = false;
    {
        std::lock_guard lock(m_lock);
        if (m_client) {
            had = true;
            m_client->closed = true;
            ::shutdown(m_client->fd, SHUT_RDWR);
            m_client->wake.notify_all();
            m_retired.push_back(std::move(m_client));
        }
    }
    if (had) Dispatch(SOCKET_CLOSE);
    isLogin = false;
}

// The pointer comparison keeps the reader of a replaced connection from closing its successor. The
// result tells that reader whether the close was its own to report; SOCKET_ERROR then follows the
// SOCKET_CLOSE sent here.
bool SocketManager::CloseIfCurrent(Connection* c, const std::string& errorLine) {
    {
        std::lock_guard lock(m_lock);
        if (m_client.get() != c) return false;
    }
    // A main-thread Close may come in between; then that one reports the close.
    bool had = false;
    {
        std::lock_guard lock(m_lock);
        if (m_client.get() == c) {
            had = true;
            c->closed = true;
            ::shutdown(c->fd, SHUT_RDWR);
            c->wake.notify_all();
            m_retired.push_back(std::move(m_client));
        }
    }
    if (had) {
        // Logged before the scripts can hear of the close, so the log never lags the events.
        if (!errorLine.empty()) Logger::LogError(errorLine);
        Dispatch(SOCKET_CLOSE);
    }
    isLogin = false;
    return had;
}

// Close has to come before Reap, since it moves the current connection to the list that Reap
// empties.
void SocketManager::Despose() {
    Close();
    m_memStream.clear();
    m_memStream.shrink_to_fit();
    m_initialised = false;
    Reap();
}

void SocketManager::Reap() {
    std::vector<std::shared_ptr<Connection>> done;
    {
        std::lock_guard lock(m_lock);
        const auto self = std::this_thread::get_id();
        for (auto it = m_retired.begin(); it != m_retired.end();) {
            // A thread cannot join itself, so a connection whose own reader or writer is the
            // caller stays listed for a later call.
            if ((*it)->reader.get_id() == self || (*it)->writer.get_id() == self) {
                ++it;
                continue;
            }
            done.push_back(std::move(*it));
            it = m_retired.erase(it);
        }
    }
    // Joined without the lock: the loops take it once more before they end, and holding it here
    // would block both sides.
    for (auto& c : done) {
        if (c->reader.joinable()) c->reader.join();
        if (c->writer.joinable()) c->writer.join();
    }
}

void SocketManager::ReadLoop(Connection* c, std::string ip, int port) {
    // Connect, giving up as soon as the connection is closed.
    sockaddr_in address{};
    std::string error;
    bool ok = Resolve(ip, port, address, error);
    if (ok) {
        const int flags = fcntl(c->fd, F_GETFL, 0);
        // Non-blocking mode makes connect return at once, so the loop below can look at the closed
        // flag between polls of 100 ms.
        fcntl(c->fd, F_SETFL, flags | O_NONBLOCK);
        int rc = ::connect(c->fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        if (rc != 0 && errno != EINPROGRESS) {
            ok = false;
            error = ErrorText(errno);
        }
        while (ok && rc != 0) {
            {
                std::lock_guard lock(m_lock);
                if (c->closed) return;
            }
            pollfd p{c->fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, 100);
            if (ready < 0 && errno != EINTR) {
                ok = false;
                error = ErrorText(errno);
            } else if (ready > 0) {
                int soError = 0;
                socklen_t len = sizeof soError;
                // A refused connection also makes the socket ready, so readiness alone proves
                // nothing; SO_ERROR tells success (0) from failure.
                getsockopt(c->fd, SOL_SOCKET, SO_ERROR, &soError, &len);
                if (soError != 0) {
                    ok = false;
                    error = ErrorText(soError);
                }
                rc = 0;
            }
        }
        // Back to blocking mode, which the receive loop needs to wait for data and the writer
        // needs for its send time-out.
        fcntl(c->fd, F_SETFL, flags);
    }
    if (!ok) {
        // A failed connect gives the scripts SOCKET_CLOSE without SOCKET_ERROR; the reason goes to
        // the log.
        CloseIfCurrent(c, error);
        return;
    }
    {
        std::lock_guard lock(m_lock);
        if (c->closed) return;
        // Set before the event goes out, so that a frame sent in answer to SOCKET_CONNECT is
        // accepted by _WriteMessage.
        c->connected = true;
    }
    Dispatch(SOCKET_CONNECT);

    for (;;) {
        const ssize_t count = ::recv(c->fd, c->readBuffer.data(), c->readBuffer.size(), 0);
        // Saved at once, as later calls may change errno.
        const int readError = errno;
        bool stale = false;
        {
            std::lock_guard lock(m_lock);
            stale = c->closed;
            if (count > 0) std::memcpy(_byteBuffer.data(), c->readBuffer.data(), count);
        }
        if (stale) {
            // The scripts closed (or replaced) this connection; they already had SOCKET_CLOSE.
            Logger::LogError("Error: Connection was closed by the server -> the socket was closed");
            return;
        }
        if (count == 0) {
            if (CloseIfCurrent(c, "Error: Connection was closed by the server -> bytesRead < 1"))
                Dispatch(SOCKET_ERROR, "bytesRead < 1");
            return;
        }
        if (count < 0) {
            if (readError == EINTR) continue;
            const std::string message = ErrorText(readError);
            if (CloseIfCurrent(c, "Error: Connection was closed by the server -> " + message))
                Dispatch(SOCKET_ERROR, message);
            return;
        }
        // Bytes of an unfinished frame stay in the connection's own stream until the next read, so
        // a new connection never starts with the remains of an old one.
        const std::string bad = Cut(c->memStream, c->readBuffer.data(), static_cast<size_t>(count));
        if (!bad.empty()) {
            if (CloseIfCurrent(c, "Error: Connection was closed by the server -> " + bad))
                Dispatch(SOCKET_ERROR, bad);
            return;
        }
        c->readBuffer.fill(0);
    }
}

void SocketManager::WriteLoop(Connection* c) {
    std::unique_lock lock(m_lock);
    for (;;) {
        c->wake.wait(lock, [c] { return c->closed || !c->outgoing.empty(); });
        // Tested before the queue is used, so frames still waiting when the connection closes are
        // dropped.
        if (c->closed) return;
        std::vector<std::uint8_t> frame = std::move(c->outgoing.front());
        c->outgoing.pop_front();
        // The lock is free while sending, so a slow peer holds up neither Close nor the queuing of
        // further frames.
        lock.unlock();
        std::size_t sent = 0;
        std::string error;
        while (sent < frame.size()) {
            // send may take only part of the frame, hence the offset. MSG_NOSIGNAL turns a broken
            // connection into an error code instead of a SIGPIPE.
            const ssize_t n = ::send(c->fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = n < 0 ? ErrorText(errno) : "nothing sent";
                break;
            }
            sent += static_cast<std::size_t>(n);
        }
        if (!error.empty()) Logger::LogError("Error: SocketManager._OnWrite -> " + error);
        lock.lock();
    }
}

// The buffer is closed even when no connection is up and _WriteMessage has merely logged and
// dropped the message.
void SocketManager::SendMessage(Core::Net::ByteBuffer& buffer) {
    _WriteMessage(buffer.ToBytes());
    buffer.Close();
}

void SocketManager::_WriteMessage(const std::vector<std::uint8_t>& message) {
    std::vector<std::uint8_t> frame(4 + message.size());
    const auto length = static_cast<std::int32_t>(message.size());
    // Lowest byte first: a body of 300 bytes starts with 2C 01 00 00.
    for (int i = 0; i < 4; ++i) frame[i] = static_cast<std::uint8_t>((length >> (8 * i)) & 0xFF);
    std::memcpy(frame.data() + 4, message.data(), message.size());
    {
        std::lock_guard lock(m_lock);
        if (m_client && m_client->connected && !m_client->closed) {
            m_client->outgoing.push_back(std::move(frame));
            m_client->wake.notify_all();
            return;
        }
    }
    Logger::LogError("client.connected----->>false");
}

// Unlike the reader, this entry closes nothing on a bad length. Frames cut before the bad one have
// already been dispatched.
bool SocketManager::_OnReceive(const std::uint8_t* bytes, std::size_t length) {
    const std::string bad = Cut(m_memStream, bytes, length);
    if (bad.empty()) return true;
    Dispatch(SOCKET_ERROR, bad);
    return false;
}

// Takes as many whole frames as the stream holds and keeps the rest. With 02 00 00 00 41 42 00 00
// 00 00 05 it delivers the body 41 42, then an empty body, and keeps 05, since one byte is no full
// length.
std::string SocketManager::Cut(std::vector<std::uint8_t>& stream, const std::uint8_t* bytes,
                               std::size_t length) {
    stream.insert(stream.end(), bytes, bytes + length);
    std::size_t position = 0;
    std::string bad;
    // A frame is complete once its 4 length bytes and its body are there: a frame with an
    // empty body is delivered at 4 bytes, not held until more arrive.
    while (stream.size() - position >= 4) {
        std::int32_t n = 0;
        for (int i = 0; i < 4; ++i)
            n |= static_cast<std::int32_t>(static_cast<std::uint32_t>(stream[position + i])
                                           << (8 * i));
        // The sign is tested before the cast to size_t below, where a negative length would become
        // huge. The stream is emptied because, without a valid length, the start of the next frame
        // is unknown.
        if (n < 0 || n > MAX_FRAME_LENGTH) {
            bad = "frame length out of range: " + std::to_string(n);
            stream.clear();
            return bad;
        }
        if (stream.size() - position - 4 < static_cast<std::size_t>(n)) break;
        const auto* body = stream.data() + position + 4;
        DispatchData(std::vector<std::uint8_t>(body, body + n));
        position += 4 + static_cast<std::size_t>(n);
    }
    // Erased once after the loop, so many small frames in one read do not each shift the remaining
    // bytes.
    stream.erase(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(position));
    return bad;
}

// Prints the whole array, 16384 digits whatever the size of the last read. The text is built under
// the lock because the reader writes the same array.
void SocketManager::_PrintBytes() const {
    static const char* kHex = "0123456789ABCDEF";
    std::string text;
    {
        std::lock_guard lock(m_lock);
        text.reserve(_byteBuffer.size() * 2);
        for (std::uint8_t b : _byteBuffer) {
            text += kHex[b >> 4];
            text += kHex[b & 0xF];
        }
    }
    Logger::LogError(text);
}

void SocketManager::Dispatch(const char* name) {
    EventManager::Dispatch(EventContext::Of(this), name, {});
}

void SocketManager::Dispatch(const char* name, std::string text) {
    EventManager::Dispatch(EventContext::Of(this), name, {std::any(std::move(text))});
}

void SocketManager::DispatchData(std::vector<std::uint8_t> body) {
    // Held by a shared pointer because the queued event outlives this call.
    auto buffer = std::make_shared<Core::Net::ByteBuffer>(std::move(body));
    EventManager::Dispatch(EventContext::Of(this), SOCKET_DATA, {std::any(std::move(buffer))});
}

}  // namespace Core::Manager
