#include "support/TcpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace kiln::test {

TcpPeer::TcpPeer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen, 8) != 0)
        throw std::runtime_error("TcpPeer: cannot listen");
    socklen_t len = sizeof address;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &len);
    m_port = ntohs(address.sin_port);
    if (::pipe(m_wake) != 0) throw std::runtime_error("TcpPeer: no pipe");
    m_thread = std::thread([this] { Run(); });
}

TcpPeer::~TcpPeer() {
    const char stop = 'x';
    (void)::write(m_wake[1], &stop, 1);
    m_thread.join();
    {
        std::lock_guard lock(m_mutex);
        if (m_client >= 0) ::close(m_client);
    }
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void TcpPeer::Run() {
    std::uint8_t buffer[4096];
    for (;;) {
        int client = -1;
        {
            std::lock_guard lock(m_mutex);
            client = m_client;
        }
        pollfd fds[3] = {{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}, {client, POLLIN, 0}};
        if (::poll(fds, client >= 0 ? 3 : 2, 50) < 0) continue;
        if (fds[0].revents) return;
        if (fds[1].revents & POLLIN) {
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                std::lock_guard lock(m_mutex);
                if (m_client >= 0) ::close(m_client);
                m_client = fd;
                ++m_connections;
            }
            continue;
        }
        if (client >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            std::lock_guard lock(m_mutex);
            if (n > 0) {
                m_received.insert(m_received.end(), buffer, buffer + n);
            } else if (m_client == client) {
                ::close(m_client);
                m_client = -1;
            }
        }
    }
}

void TcpPeer::Send(const std::vector<std::uint8_t>& bytes) {
    WaitFor([this] {
        std::lock_guard lock(m_mutex);
        return m_client >= 0;
    });
    std::lock_guard lock(m_mutex);
    std::size_t sent = 0;
    while (m_client >= 0 && sent < bytes.size()) {
        const ssize_t n = ::send(m_client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
}

void TcpPeer::CloseClient() {
    std::lock_guard lock(m_mutex);
    if (m_client >= 0) ::close(m_client);
    m_client = -1;
}

std::vector<std::uint8_t> TcpPeer::Received() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

bool TcpPeer::WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::vector<std::uint8_t> TcpPeer::Frame(const std::vector<std::uint8_t>& body) {
    const auto n = static_cast<std::uint32_t>(body.size());
    std::vector<std::uint8_t> frame(4 + body.size());
    for (int i = 0; i < 4; ++i) frame[i] = static_cast<std::uint8_t>(n >> (8 * i));
    std::copy(body.begin(), body.end(), frame.begin() + 4);
    return frame;
}

}  // namespace kiln::test
