/*
 * Answers HTTP requests with scripted faults from a single background thread. Run() waits on the
 * listening socket and a wake pipe, and hands each accepted connection to Serve(), which reads one
 * request, records it and picks the answer by path. The stalling paths park their descriptor until
 * the destructor closes it; the others close it at once. The request text is shared with test
 * threads under m_mutex, and the count is atomic.
 */
#include "support/FaultServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace kiln::test {

namespace {

constexpr int kReadTimeoutMs = 2000;
constexpr std::size_t kMaxRequest = 16 * 1024 * 1024;

// send may accept only part of the data, so the rest is sent from where it stopped. MSG_NOSIGNAL
// turns a client that has gone into an error return, where SIGPIPE would by default end the test
// process.
bool SendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Appends what arrives within the read time-out; false on time-out, close or error.
bool ReadMore(int fd, std::string& buffer) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kReadTimeoutMs) <= 0) return false;
    char chunk[16384];
    ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
    if (got <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(got));
    return true;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The value of a header in a raw head (names compared without case); empty when absent.
std::string HeaderValue(std::string_view head, std::string_view name) {
    // Lowercasing keeps the length, so an offset found in lowerHead also fits head, and the value
    // keeps its case. The leading line break in the key ties the match to the start of a header
    // line, so "Range" does not match inside "Content-Range".
    std::string lowerHead = Lower(head);
    std::string key = "\r\n" + Lower(name) + ":";
    std::size_t at = lowerHead.find(key);
    if (at == std::string::npos) return {};
    std::size_t start = at + key.size();
    std::size_t end = head.find("\r\n", start);
    std::string_view value = head.substr(start, end - start);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    return std::string(value);
}

std::string Response(int code, std::string_view reason, std::string_view extraHeaders,
                     std::string_view body, bool withBody = true) {
    std::string out = "HTTP/1.1 " + std::to_string(code) + " " + std::string(reason) + "\r\n";
    // The length is that of the body even when withBody is false, so HEAD gets the same headers as
    // GET.
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    out += "Connection: close\r\n";
    out += extraHeaders;
    out += "\r\n";
    if (withBody) out += body;
    return out;
}

// Parses "bytes=N-" / "bytes=N-M" against a length; false when absent or malformed.
bool ParseRange(const std::string& value, std::size_t length, std::size_t& first,
                std::size_t& last) {
    if (value.rfind("bytes=", 0) != 0 || length == 0) return false;
    std::string spec = value.substr(6);
    std::size_t dash = spec.find('-');
    // A suffix range such as "bytes=-500" has its dash at 0 and counts as malformed here.
    if (dash == std::string::npos || dash == 0) return false;
    first = std::strtoull(spec.substr(0, dash).c_str(), nullptr, 10);
    std::string rest = spec.substr(dash + 1);
    last = rest.empty() ? length - 1 : std::strtoull(rest.c_str(), nullptr, 10);
    // With a length of 65536, "bytes=100-" gives 100 to 65535, and "bytes=100-99999" is clamped to
    // the same. A start of 70000 ends up above last, so the result is false and Serve() treats the
    // request as having no range.
    if (last >= length) last = length - 1;
    return first <= last;
}

}  // namespace

std::string FaultServer::DefaultBody() {
    std::string body(64 * 1024, '\0');
    // Letters advance by 7 and shift by one more every 251 bytes: i = 0 gives 'a', 1 gives 'h',
    // 251 gives 'q' (1758 % 26 = 16). Without the shift the text would repeat every 26 bytes, and
    // a piece misplaced by a multiple of 26 would look right.
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return body;
}

FaultServer::FaultServer(std::string body) : m_body(std::move(body)) {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0 || ::pipe(m_wake) != 0) throw std::runtime_error("FaultServer: no socket");
    int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // a free port, kept bound: no race with other tests
    socklen_t length = sizeof(address);
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listen, 64) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(m_listen);
        throw std::runtime_error("FaultServer: cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Run(); });
}

FaultServer::~FaultServer() {
    char stop = 's';
    if (::write(m_wake[1], &stop, 1) != 1) {
        // The pipe cannot be full here; the thread also sees the closed socket below.
    }
    // m_parked has no lock, so this thread may touch it only after the join.
    m_thread.join();
    for (int fd : m_parked) ::close(fd);
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

std::string FaultServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

std::string FaultServer::LastRequest() const {
    std::lock_guard lock(m_mutex);
    return m_lastRequest;
}

void FaultServer::Run() {
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // The wake pipe is checked first, so a stop wins over connections still waiting.
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd >= 0) Serve(fd);
    }
}

void FaultServer::Serve(int fd) {
    std::string request;
    std::size_t headEnd;
    while ((headEnd = request.find("\r\n\r\n")) == std::string::npos) {
        if (request.size() > kMaxRequest || !ReadMore(fd, request)) {
            ::close(fd);
            return;
        }
    }
    // The extra 2 characters keep the line break of the last header, which HeaderValue searches
    // for as the end of the value.
    std::string head = request.substr(0, headEnd + 2);
    std::size_t bodyLength =
        std::strtoull(HeaderValue(head, "Content-Length").c_str(), nullptr, 10);
    // A length above the limit is taken as no body, so the answer goes out without waiting for it.
    if (bodyLength > kMaxRequest) bodyLength = 0;
    // A client that sent this header may hold its body back until the 100 arrives.
    if (Lower(HeaderValue(head, "Expect")) == "100-continue")
        SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    while (request.size() < headEnd + 4 + bodyLength) {
        if (!ReadMore(fd, request)) break;
    }
    // Counted and recorded before the answer is sent, so a client that has its reply finds its own
    // request in LastRequest().
    ++m_requests;
    {
        std::lock_guard lock(m_mutex);
        m_lastRequest = request;
    }

    std::size_t lineEnd = head.find("\r\n");
    std::string line = head.substr(0, lineEnd);
    std::size_t sp1 = line.find(' ');
    std::size_t sp2 = line.find(' ', sp1 + 1);
    std::string method = line.substr(0, sp1);
    // "GET /ok?x=1 HTTP/1.1" has spaces at 3 and 11, which gives the 7 characters "/ok?x=1", and
    // then "/ok" without the query.
    std::string path = sp1 == std::string::npos ? "/" : line.substr(sp1 + 1, sp2 - sp1 - 1);
    path = path.substr(0, path.find('?'));
    bool withBody = method != "HEAD";
    std::string range = HeaderValue(head, "Range");
    const std::size_t size = m_body.size();
    std::size_t first = 0, last = 0;
    bool ranged = ParseRange(range, size, first, last);

    if (path == "/ok") {
        if (ranged) {
            std::string contentRange = "Content-Range: bytes " + std::to_string(first) + "-" +
                                       std::to_string(last) + "/" + std::to_string(size) + "\r\n";
            SendAll(fd,
                    Response(206, "Partial Content", contentRange,
                             std::string_view(m_body).substr(first, last - first + 1), withBody));
        } else {
            SendAll(fd, Response(200, "OK", "Accept-Ranges: bytes\r\n", m_body, withBody));
        }
    } else if (path == "/cut") {
        std::string full = Response(200, "OK", "", m_body);
        // Content-Length still promises the whole body, but the last size / 2 bytes are left off:
        // 32768 of the default 65536.
        SendAll(fd, std::string_view(full).substr(0, full.size() - size / 2));
    } else if (path == "/stall-body") {
        std::string full = Response(200, "OK", "", m_body);
        SendAll(fd, std::string_view(full).substr(0, full.size() - size));
        // Returning here skips the close at the end, so the client waits on an open connection.
        m_parked.push_back(fd);
        return;
    } else if (path == "/stall") {
        m_parked.push_back(fd);
        return;
    } else if (path == "/bad-range") {
        std::size_t start = ranged ? first : 0;
        std::size_t end = ranged ? last : size - 1;
        // "bytes=100-199" is answered as 101-199 with 99 bytes, so Content-Length and
        // Content-Range agree and just the start is wrong. A one-byte range cannot shift and is
        // answered as asked.
        std::size_t claimed = start + 1 <= end ? start + 1 : end;
        std::string contentRange = "Content-Range: bytes " + std::to_string(claimed) + "-" +
                                   std::to_string(end) + "/" + std::to_string(size) + "\r\n";
        SendAll(fd,
                Response(206, "Partial Content", contentRange,
                         std::string_view(m_body).substr(claimed, end - claimed + 1), withBody));
    } else if (path == "/short-range") {
        std::size_t start = ranged ? first : 0;
        std::size_t end = ranged ? last : size - 1;
        // "bytes=100-199" is answered as 100-198; a one-byte range stays whole.
        std::size_t claimed = end > start ? end - 1 : end;
        std::string contentRange = "Content-Range: bytes " + std::to_string(start) + "-" +
                                   std::to_string(claimed) + "/" + std::to_string(size) + "\r\n";
        SendAll(fd,
                Response(206, "Partial Content", contentRange,
                         std::string_view(m_body).substr(start, claimed - start + 1), withBody));
    } else if (path == "/ignore-range") {
        SendAll(fd, Response(200, "OK", "", m_body, withBody));
    } else if (path == "/416") {
        SendAll(fd,
                Response(416, "Range Not Satisfiable",
                         "Content-Range: bytes */" + std::to_string(size) + "\r\n", "", withBody));
    } else if (path == "/500") {
        SendAll(fd, Response(500, "Internal Server Error", "Content-Type: text/plain\r\n",
                             "server error", withBody));
    } else if (path == "/echo") {
        SendAll(fd, Response(200, "OK", "Content-Type: text/plain\r\n", request, withBody));
    } else if (path == "/cookie") {
        SendAll(fd, Response(200, "OK", "Set-Cookie: kiln_session=s3cr3t; Path=/\r\n", "cookie set",
                             withBody));
    } else if (path == "/redirect-ok") {
        SendAll(fd, Response(302, "Found", "Location: /ok\r\n", "", withBody));
    } else if (path == "/redirect-loop") {
        // Each hop is a new connection and adds to RequestCount(), and the loop goes on until the
        // client stops following.
        SendAll(fd, Response(302, "Found", "Location: /redirect-loop\r\n", "", withBody));
    } else if (path == "/redirect-file") {
        SendAll(fd, Response(302, "Found", "Location: file:///etc/hostname\r\n", "", withBody));
    } else {
        SendAll(fd, Response(404, "Not Found", "", "not found", withBody));
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

}  // namespace kiln::test
