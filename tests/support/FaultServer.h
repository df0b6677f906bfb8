#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kiln::test {

// A small HTTP/1.1 server of our own on a free 127.0.0.1 port, for the faults nginx will not
// make. One thread, plain sockets, one connection at a time, "Connection: close" on every
// answer. The behaviour is chosen by the request path (the query is ignored):
//
//   /ok             the body; a Range "bytes=N-" or "bytes=N-M" gets a correct 206
//   /cut            200 with the full Content-Length, half of the body, then the connection drops
//   /stall-body     200 headers with Content-Length, then nothing (connection kept open)
//   /stall          reads the request, answers nothing (connection kept open)
//   /bad-range      206 whose Content-Range starts one byte after the requested start
//   /short-range    206 from the requested start that ends one byte before the requested end
//   /ignore-range   200 with the whole body, whatever Range says
//   /416            416 with "Content-Range: bytes */<body size>"
//   /500            500 with a short text body
//   /echo           200 "text/plain": the request exactly as received (request line, headers,
//                   blank line, body)
//   /cookie         200 with "Set-Cookie: kiln_session=s3cr3t; Path=/"
//   /redirect-ok    302 to /ok
//   /redirect-loop  302 to itself
//   /redirect-file  302 to file:///etc/hostname
//   anything else   404
//
// Every read waits at most 2 s, so a silent client cannot hold the thread. The destructor
// stops the thread and closes the stalled connections.
class FaultServer {
public:
    // body: what /ok and the range paths serve; by default 64 KiB of a byte pattern.
    explicit FaultServer(std::string body = DefaultBody());
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    int Port() const { return m_port; }
    std::string Url(std::string_view path) const;  // "http://127.0.0.1:PORT" + path
    const std::string& Body() const { return m_body; }
    int RequestCount() const { return m_requests.load(); }
    std::string LastRequest() const;

    static std::string DefaultBody();

private:
    void Run();
    void Serve(int fd);

    std::string m_body;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::atomic<int> m_requests{0};
    mutable std::mutex m_mutex;
    std::string m_lastRequest;
    std::vector<int> m_parked;  // stalled connections, server thread only
    std::thread m_thread;
};

}  // namespace kiln::test
