/*
 * Runs a loopback TCP server on one background thread that multiplexes the listening socket, the
 * clients and a wake pipe with poll. Calls from other threads become actions queued by Do, which
 * wakes the loop and blocks until the action has run. Bytes read from a client are cut into
 * frames, and each answer goes through Answer, which either writes at once or queues it until its
 * delay has passed. The client table, the pending queue and the switches belong to the server
 * thread and need no lock, while the counters, recorded frames and action queue are shared under
 * m_mutex.
 */
#include "gameserver/GameServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kiln::gameserver {

using Tovi::Net::TcpBuffer;

namespace {

constexpr int kHeartbeat = 266;

std::vector<uint8_t> HeartbeatReply() {
    std::vector<uint8_t> body{0x80};
    return TcpBuffer::PackFrame(kHeartbeat, 0, 0, body);
}

}  // namespace

GameServer::GameServer(int port) : m_port(port) {
    if (port < 0 || port > 65535)
        throw std::runtime_error("game server: port " + std::to_string(port) + " out of range");
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error(std::string("game server: pipe failed: ") + std::strerror(errno));
    // A constructor that throws gets no destructor call, so the pipe ends are closed by hand here.
    // The errno value is saved first because close may overwrite it.
    if (!Listen()) {
        const int error = errno;
        ::close(m_wake[0]);
        ::close(m_wake[1]);
        throw std::runtime_error("game server: cannot listen on 127.0.0.1:" + std::to_string(port) +
                                 ": " + std::strerror(error));
    }
    // Started last: the new thread uses the sockets and members at once, so everything above must
    // already be set up.
    m_thread = std::thread([this] { Run(); });
}

// Stops the loop through Do, so actions queued earlier still run. After the join no other thread
// touches the client table, and it can be read here directly. The connection handler is not told
// about clients closed this way.
GameServer::~GameServer() {
    Do([this] { m_running = false; });
    m_thread.join();
    for (auto& [fd, client] : m_clients) ::close(fd);
    StopListening();
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

// Opens the listening socket, on failure returning false with errno describing the cause. Also
// used to listen again after SetRefusing(false).
bool GameServer::Listen() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(m_port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    // With port 0 the kernel picks a port, so the real one is read back. Keeping it in m_port
    // means a later Listen binds the same port again rather than a new free one.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_listen = fd;
    return true;
}

void GameServer::StopListening() {
    if (m_listen >= 0) ::close(m_listen);
    m_listen = -1;
}

// Must not be called from the server thread, and so not from a handler: it would wait for an
// action that only the waiting thread can run.
void GameServer::Do(std::function<void()> action) {
    auto done = std::make_shared<bool>(false);
    {
        std::lock_guard lock(m_mutex);
        m_actions.emplace_back(std::move(action), done);
    }
    // The byte makes poll return at once instead of after its timeout. If the pipe is full the
    // write fails harmlessly, since the loop already has something to wake for.
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &byte, 1);
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return *done; });
}

void GameServer::Run() {
    while (m_running) {
        std::vector<pollfd> fds;
        fds.push_back({m_wake[0], POLLIN, 0});
        if (m_listen >= 0) fds.push_back({m_listen, POLLIN, 0});
        // Stalled clients are simply not polled. Their bytes stay in the kernel's socket buffers
        // and are read once the stall ends.
        if (!m_stalled)
            for (auto& [fd, client] : m_clients) fds.push_back({fd, POLLIN, 0});
        int timeout = 50;
        if (!m_pending.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                m_pending.front().due - std::chrono::steady_clock::now());
            // Sleeps until the first queued answer is due, but at most 50 ms and never a negative
            // time, which poll would take as no limit. An answer due in 20 ms gives 20, one
            // overdue by 5 ms gives 0, one due in 300 ms gives 50.
            timeout = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(50, left.count())));
        }
        ::poll(fds.data(), fds.size(), timeout);

        char drain[64];
        while (::read(m_wake[0], drain, sizeof drain) > 0) {
        }
        std::deque<std::pair<std::function<void()>, std::shared_ptr<bool>>> actions;
        {
            std::lock_guard lock(m_mutex);
            actions.swap(m_actions);
        }
        // Actions run on a swapped-out list without the mutex, because several of them end in
        // DropClient, which locks it. The done flag is set under the mutex so that a waiter in Do
        // cannot miss the change between its check and its sleep.
        for (auto& [action, done] : actions) {
            action();
            std::lock_guard lock(m_mutex);
            *done = true;
        }
        if (!actions.empty()) m_changed.notify_all();
        // Checked only after the waiters are notified; leaving earlier would keep the destructor
        // blocked in Do.
        if (!m_running) break;

        for (const pollfd& p : fds) {
            if (p.revents == 0) continue;
            if (p.fd == m_listen) {
                Accept();
            } else if (p.fd != m_wake[0]) {
                // Looked up again because an action run since the poll may have dropped this
                // client. Hang-ups and errors also come here, and recv in ReadClient then reports
                // them.
                auto found = m_clients.find(p.fd);
                if (found != m_clients.end()) ReadClient(*found->second);
            }
        }
        const auto now = std::chrono::steady_clock::now();
        while (!m_pending.empty() && m_pending.front().due <= now) {
            Pending next = std::move(m_pending.front());
            m_pending.pop_front();
            if (m_clients.count(next.fd)) Write(next.fd, next.bytes);
        }
    }
}

void GameServer::Accept() {
    // Takes every waiting connection, until the non-blocking accept has none left or fails.
    for (;;) {
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto client = std::make_unique<Client>();
        client->fd = fd;
        {
            std::lock_guard lock(m_mutex);
            // Numbers start at 1 and are not reused, unlike descriptors, so handlers can use them
            // to tell connections apart.
            client->number = ++m_connections;
            ++m_open;
        }
        const int number = client->number;
        m_clients[fd] = std::move(client);
        m_newest = fd;
        m_changed.notify_all();
        if (m_connectionHandler) m_connectionHandler(number, true);
    }
}

// Reads all that is available, then handles every complete frame. DropClient destroys the object
// behind `client`, so each call to it here is followed by a return.
void GameServer::ReadClient(Client& client) {
    uint8_t chunk[16384];
    for (;;) {
        const ssize_t got = ::recv(client.fd, chunk, sizeof chunk, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            DropClient(client.fd);
            return;
        }
        if (got < 0) break;
        // A chunk may end in the middle of a frame. The cutter belongs to the client, so the rest
        // is joined on a later read.
        client.cutter.Append(chunk, static_cast<std::size_t>(got));
    }
    TcpBuffer::Frame frame;
    std::vector<std::pair<int, std::vector<uint8_t>>> answers;
    for (;;) {
        const TcpBuffer::Cut cut = client.cutter.NextFrame(frame);
        if (cut == TcpBuffer::Cut::NeedMore) break;
        if (cut == TcpBuffer::Cut::BadLength) {
            DropClient(client.fd);
            return;
        }
        // Unscrambles the body in place, so it has to come before the body is recorded or
        // answered.
        TcpBuffer::Encrypt(frame.cmd, frame.stamp, static_cast<int32_t>(frame.body.size()),
                           frame.body.data());
        if (frame.cmd == kHeartbeat) {
            {
                std::lock_guard lock(m_mutex);
                ++m_heartbeats;
            }
            if (m_answerHeartbeats) Answer(client.fd, HeartbeatReply());
        } else {
            Received request{frame.cmd, frame.stamp, frame.body};
            {
                std::lock_guard lock(m_mutex);
                // Recorded under the mutex, which is released before the handler runs, so a
                // handler may call FrameCount or Frames.
                m_frames.push_back(request);
            }
            if (m_handler) {
                for (Reply& reply : m_handler(client.number, request)) {
                    std::vector<uint8_t> body = std::move(reply.body);
                    if (reply.compress) body = TcpBuffer::CompressData(body);
                    Answer(client.fd, TcpBuffer::PackFrame(reply.cmd, reply.stamp,
                                                           reply.compress ? 1 : 0, body));
                }
            } else if (m_echo) {
                std::vector<uint8_t> body = frame.body;
                uint8_t flag = 0;
                if (m_compress) {
                    body = TcpBuffer::CompressData(body);
                    flag = 1;
                }
                Answer(client.fd, TcpBuffer::PackFrame(frame.cmd, frame.stamp, flag, body));
            }
        }
        m_changed.notify_all();
    }
}

void GameServer::Answer(int fd, std::vector<uint8_t> bytes) {
    // An answer without delay still queues behind earlier ones. If the delay drops from 200 ms to
    // 0 while an answer waits, the next one stays behind it and the order holds.
    if (m_delay.count() == 0 && m_pending.empty()) {
        Write(fd, bytes);
        return;
    }
    m_pending.push_back({std::chrono::steady_clock::now() + m_delay, fd, std::move(bytes)});
}

// Sends all the bytes, continuing after partial sends and waiting up to 100 ms at a time for room
// in the socket. MSG_NOSIGNAL turns a write to a closed connection into an error instead of a
// SIGPIPE. Other errors end the write without dropping the client.
void GameServer::Write(int fd, const std::vector<uint8_t>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            return;
        }
    }
}

void GameServer::DropClient(int fd) {
    auto found = m_clients.find(fd);
    if (found == m_clients.end()) return;
    // Copied before the erase, which destroys the client.
    const int number = found->second->number;
    m_clients.erase(found);
    ::close(fd);
    // Falls back to the client with the highest descriptor, or -1 when none is left.
    if (m_newest == fd) m_newest = m_clients.empty() ? -1 : m_clients.rbegin()->first;
    {
        std::lock_guard lock(m_mutex);
        --m_open;
    }
    m_changed.notify_all();
    if (m_connectionHandler) m_connectionHandler(number, false);
}

int GameServer::Newest() const {
    return m_newest;
}

void GameServer::SetRequestHandler(RequestHandler handler) {
    Do([this, handler = std::move(handler)]() mutable { m_handler = std::move(handler); });
}
void GameServer::SetConnectionHandler(ConnectionHandler handler) {
    Do([this, handler = std::move(handler)]() mutable {
        m_connectionHandler = std::move(handler);
    });
}
void GameServer::SetEcho(bool on) {
    Do([this, on] { m_echo = on; });
}
void GameServer::SetCompressReplies(bool on) {
    Do([this, on] { m_compress = on; });
}
void GameServer::SetAnswerHeartbeats(bool on) {
    Do([this, on] { m_answerHeartbeats = on; });
}
void GameServer::SetAnswerDelay(std::chrono::milliseconds delay) {
    Do([this, delay] { m_delay = delay; });
}
void GameServer::SetStalled(bool on) {
    Do([this, on] { m_stalled = on; });
}
// Connected clients are not affected. Repeating either setting changes nothing, as the descriptor
// is -1 exactly while nobody listens.
void GameServer::SetRefusing(bool on) {
    Do([this, on] {
        if (on) {
            StopListening();
        } else if (m_listen < 0) {
            Listen();
        }
    });
}
// Starts from the first entry each time, since DropClient erases from the map and would invalidate
// a running iterator.
void GameServer::CloseClients() {
    Do([this] {
        while (!m_clients.empty()) DropClient(m_clients.begin()->first);
    });
}

// Does nothing when no client is connected. The newest client is looked up inside the action, on
// the thread that owns that value.
void GameServer::SendFrame(int cmd, int stamp, std::vector<uint8_t> body, bool compress) {
    Do([this, cmd, stamp, body = std::move(body), compress]() mutable {
        if (Newest() < 0) return;
        if (compress) body = TcpBuffer::CompressData(body);
        Answer(Newest(), TcpBuffer::PackFrame(cmd, stamp, compress ? 1 : 0, body));
    });
}

void GameServer::SendHeartbeat() {
    Do([this] {
        if (Newest() >= 0) Answer(Newest(), HeartbeatReply());
    });
}

void GameServer::SendRaw(std::vector<uint8_t> bytes) {
    Do([this, bytes = std::move(bytes)]() mutable {
        if (Newest() >= 0) Answer(Newest(), std::move(bytes));
    });
}

void GameServer::SendHalfFrameAndClose(int cmd, int stamp, std::vector<uint8_t> body) {
    Do([this, cmd, stamp, body = std::move(body)]() mutable {
        const int fd = Newest();
        if (fd < 0) return;
        std::vector<uint8_t> frame = TcpBuffer::PackFrame(cmd, stamp, 0, body);
        frame.resize(frame.size() / 2);
        // Written directly, not through Answer: a queued answer would be discarded once the client
        // is dropped. A 21-byte frame is cut to its first 10 bytes.
        Write(fd, frame);
        DropClient(fd);
    });
}

void GameServer::SendBadLength(int32_t length, int cmd) {
    std::vector<uint8_t> header(13, 0);
    // Stores the value in network byte order, high byte first: 77 becomes 00 00 00 4D.
    const auto put = [&header](int at, int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        header[at] = static_cast<uint8_t>(u >> 24);
        header[at + 1] = static_cast<uint8_t>(u >> 16);
        header[at + 2] = static_cast<uint8_t>(u >> 8);
        header[at + 3] = static_cast<uint8_t>(u);
    };
    put(0, length);
    put(4, cmd);
    put(8, 1);
    // Keeps the 13 header bytes and appends 64 filler bytes, 77 in all, whatever length the header
    // claims.
    header.resize(13 + 64, 0x5A);
    SendRaw(std::move(header));
}

void GameServer::SendCorruptZlib(int cmd, int stamp) {
    std::vector<uint8_t> body{0x78, 0x9C, 0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x11};
    Do([this, cmd, stamp, body = std::move(body)]() mutable {
        // Flag 1 marks the body as compressed although it never went through CompressData.
        if (Newest() >= 0) Answer(Newest(), TcpBuffer::PackFrame(cmd, stamp, 1, body));
    });
}

std::vector<GameServer::Received> GameServer::Frames() const {
    std::lock_guard lock(m_mutex);
    return m_frames;
}
std::size_t GameServer::FrameCount() const {
    std::lock_guard lock(m_mutex);
    return m_frames.size();
}
int GameServer::HeartbeatCount() const {
    std::lock_guard lock(m_mutex);
    return m_heartbeats;
}
int GameServer::Connections() const {
    std::lock_guard lock(m_mutex);
    return m_connections;
}
int GameServer::OpenClients() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}

bool GameServer::WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) const {
    const auto until = std::chrono::steady_clock::now() + limit;
    // The predicate runs without the mutex because it will often call FrameCount or another getter
    // that locks it. It is tested before the time limit, so a condition that already holds
    // succeeds even with a limit of 0. The 5 ms wait bounds the delay when a change comes without
    // a notification.
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace kiln::gameserver
