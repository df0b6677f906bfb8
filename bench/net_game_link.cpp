// The game protocol and link against minimal stand-ins doing the same work, each pair measured
// in one run and reported as the counter "ratio" (stand-in time / shell time; 1 = as fast):
// - the frame codec (cut, unscramble, inflate) against a straight-line key stream plus zlib
//   inflate written here (goal: ratio at least 0.8);
// - 1,000 pipelined requests through the link against a raw loopback TCP echo of the same
//   bytes (goal: ratio at least 0.7);
// - the round trip of one request, reported in ms against the receive pass (24 ms) that
//   bounds it, plus one frame.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "core/Logger.h"
#include "core/TickManager.h"
#include "net/TcpBuffer.h"
#include "net/TcpGameClient.h"
#include "support/GameTestServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using Tovi::Net::TcpBuffer;
using Tovi::Net::TcpGameClient;
using Bytes = std::vector<uint8_t>;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// --- codec ------------------------------------------------------------------------------

Bytes CompressedFrame(std::size_t bodySize, Bytes* plain) {
    plain->resize(bodySize);
    // The 18-character text repeats, shifted by 0, 1 or 2 in turn every 977 bytes: byte 977 is 's'
    // (977 % 18 = 5) plus 1, so 't'. The body compresses well without being one unbroken pattern.
    for (std::size_t i = 0; i < bodySize; ++i)
        (*plain)[i] = static_cast<uint8_t>("game state record "[i % 18] + (i / 977) % 3);
    Bytes zipped = TcpBuffer::CompressData(*plain);
    return TcpBuffer::PackFrame(1234, 77, 1, zipped);
}

// The straight-line form: header fields, the key stream applied as it is computed, inflate
// into a buffer of known size.
std::size_t StraightLine(const Bytes& frame, Bytes& work, Bytes& out) {
    // Reads a big-endian 32-bit field. Widening to unsigned before the shift keeps a top byte of
    // 0x80 or more from overflowing a signed int.
    const auto rd = [&](std::size_t at) {
        return static_cast<int32_t>((uint32_t{frame[at]} << 24) | (uint32_t{frame[at + 1]} << 16) |
                                    (uint32_t{frame[at + 2]} << 8) | uint32_t{frame[at + 3]});
    };
    // The length field counts what follows it: 4 bytes of command, 4 of stamp, 1 more byte, then
    // the body. A 100-byte body gives a field of 109 and a frame of 113 bytes, with the body at
    // offset 13.
    const int32_t len = rd(0) - 9, cmd = rd(4), stamp = rd(8);
    // The key stream is applied in place, so it works on a copy and the frame can be used again
    // next round.
    work.assign(frame.begin() + 13, frame.begin() + 13 + len);
    const int32_t m = TcpBuffer::KEY_MODULUS;
    // Unsigned arithmetic lets the key stream wrap around, where signed overflow would be
    // undefined.
    uint32_t c = static_cast<uint32_t>(cmd), s = static_cast<uint32_t>(stamp);
    // The body length feeds the seed too. Command 1234, stamp 77 and length 100 give 64 + 1183 =
    // 1247 before the modulus. The remainder is signed, so v can be negative.
    int32_t v = static_cast<int32_t>(static_cast<uint32_t>(cmd & len) +
                                     static_cast<uint32_t>(cmd ^ stamp)) %
                m;
    for (int32_t i = 0; i < len; ++i) {
        // Uses v and s as the previous byte left them, so the steps in this loop cannot be
        // reordered.
        c -= static_cast<uint32_t>(
            static_cast<int32_t>((static_cast<uint32_t>(v) * static_cast<uint32_t>(len)) ^ s) % m);
        const int32_t k = static_cast<int32_t>(c) % m;
        // Only the low eight bits of the key reach the byte.
        work[i] ^= static_cast<uint8_t>(k);
        // Subtracts the old v, so it must come before v takes the new key.
        s -= static_cast<uint32_t>(v);
        v = k;
    }
    // Goes in as the capacity of out and comes back as the number of bytes inflated; out itself is
    // not resized.
    uLongf size = static_cast<uLongf>(out.size());
    uncompress(out.data(), &size, work.data(), static_cast<uLong>(work.size()));
    return size;
}

void BM_Ratio_FrameCodec(benchmark::State& state) {
    Bytes plain;
    // Built once outside the timing; the plain text serves only to size the output buffer.
    const Bytes frame = CompressedFrame(static_cast<std::size_t>(state.range(0)), &plain);
    Bytes work, out(plain.size());
    TcpBuffer cutter;
    TcpBuffer::Frame cut;
    Clock::duration shell{}, reference{};
    std::size_t sink = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // Twenty rounds share one pair of clock readings, which makes the cost of the readings
        // small beside a short frame.
        for (int r = 0; r < 20; ++r) {
            cutter.Append(frame.data(), frame.size());
            cutter.NextFrame(cut);
            // Here the call unscrambles the cut body in place, and has to come before the inflate.
            // The length passed is the compressed one, as in StraightLine.
            TcpBuffer::Encrypt(cut.cmd, cut.stamp, static_cast<int32_t>(cut.body.size()),
                               cut.body.data());
            sink += TcpBuffer::unCompressData(cut.body).size();
        }
        auto t1 = Clock::now();
        for (int r = 0; r < 20; ++r) sink += StraightLine(frame, work, out);
        auto t2 = Clock::now();
        shell += t1 - t0;
        reference += t2 - t1;
    }
    benchmark::DoNotOptimize(sink);
    // Reference time is on top, so a higher ratio is better: 8 ms against 10 ms for the shell
    // gives 0.8. The goal is only reported beside it, not enforced.
    state.counters["ratio"] = Seconds(reference) / Seconds(shell);
    state.counters["goal"] = 0.8;
}
BENCHMARK(BM_Ratio_FrameCodec)->Arg(256)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

// --- link ---------------------------------------------------------------------------------

// A raw loopback echo: whatever arrives goes straight back.
class RawEcho {
public:
    RawEcho() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so the system picks a free one, which getsockname reads back below.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 4);
        socklen_t l = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &l);
        m_port = ntohs(a.sin_port);
        // Serves a single connection and ends when the peer closes it.
        m_thread = std::thread([this] {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            char buf[65536];
            for (;;) {
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                // A send may take only part of the data, so the rest is offered again.
                for (ssize_t sent = 0; sent < n;) {
                    const ssize_t w = ::send(fd, buf + sent, static_cast<std::size_t>(n - sent), 0);
                    if (w <= 0) break;
                    sent += w;
                }
            }
            ::close(fd);
        });
    }
    ~RawEcho() {
        // Waits for the echo thread, which ends only after a client has connected and closed. The
        // user must therefore close its socket before this object is destroyed, or the join
        // blocks.
        m_thread.join();
        ::close(m_listen);
    }
    int Port() const { return m_port; }

private:
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
};

int RawConnect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // Without Nagle's delay on either side, small writes leave at once. The caller owns the
    // returned descriptor.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// A connected game link to the game test server, drained by hand.
struct LinkUnderTest {
    LinkUnderTest() {
        // A process-wide setting that is not put back; it keeps lesser log output out of the
        // measurements.
        Logger::level = Logger::LogLevel::ERROR;
        client = std::make_shared<TcpGameClient>();
        // Set before Connect so that no reply goes uncounted. It captures this, so the object must
        // not be moved or copied.
        client->dataInCallBack = [this](int, const TcpGameClient::Body&) { ++replies; };
        client->Connect("127.0.0.1", server.Port());
        while (!client->isConnected()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Handles whatever connecting has queued, before a benchmark starts its clock.
        client->HandleEvent();
    }
    // Runs while the server and the reply counter still exist, since members are destroyed only
    // after this body.
    ~LinkUnderTest() { client->Finalize(); }
    // Takes the running total to reach, not a number of further replies. It spins without
    // sleeping, so no pause is added to the measured time, and it has no timeout.
    void WaitReplies(long n) {
        while (replies < n) client->HandleEvent();
    }
    kiln::test::GameTestServer server;
    std::shared_ptr<TcpGameClient> client;
    long replies = 0;
};

constexpr int kInFlight = 1000;

void BM_Ratio_PipelinedThroughput(benchmark::State& state) {
    LinkUnderTest link;
    RawEcho echo;
    const int raw = RawConnect(echo.Port());
    const Bytes request(32, 7);
    // TransBytes takes a non-const pointer, so it gets a copy and the request sent through the
    // link stays as it is.
    Bytes copy = request;
    const Bytes frame = TcpGameClient::TransBytes(500, &copy, 2);
    Bytes rawBytes;
    // The whole batch is joined before the timing, leaving the reference with socket work only.
    for (int i = 0; i < kInFlight; ++i) rawBytes.insert(rawBytes.end(), frame.begin(), frame.end());
    Bytes back(rawBytes.size());
    Clock::duration shell{}, reference{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        const long target = link.replies + kInFlight;
        for (int i = 0; i < kInFlight; ++i) link.client->SendBytes(500, request);
        link.WaitReplies(target);
        auto t1 = Clock::now();
        // All bytes are written before any are read back, so the batch must fit in the echo's
        // buffer and the socket buffers. With a much larger kInFlight both ends could block in
        // send.
        for (std::size_t sent = 0; sent < rawBytes.size();)
            sent += static_cast<std::size_t>(
                ::send(raw, rawBytes.data() + sent, rawBytes.size() - sent, 0));
        for (std::size_t got = 0; got < back.size();)
            got += static_cast<std::size_t>(::recv(raw, back.data() + got, back.size() - got, 0));
        auto t2 = Clock::now();
        shell += t1 - t0;
        reference += t2 - t1;
    }
    ::close(raw);
    state.counters["ratio"] = Seconds(reference) / Seconds(shell);
    state.counters["goal"] = 0.7;
    // The library's time also includes the raw echo, so the printed item rate is lower than the
    // link's own.
    state.SetItemsProcessed(state.iterations() * kInFlight);
}
BENCHMARK(BM_Ratio_PipelinedThroughput)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RoundTripLatency(benchmark::State& state) {
    LinkUnderTest link;
    Clock::duration total{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        // Fixed before sending, because replies is never reset between iterations.
        const long target = link.replies + 1;
        link.client->SendBytes(501, Bytes{1, 2, 3});
        link.WaitReplies(target);
        total += Clock::now() - t0;
    }
    const double ms = Seconds(total) * 1000.0 / static_cast<double>(state.iterations());
    // This is the mean over all iterations: 1 s in total over 40 gives 25 ms. The bound is
    // reported for comparison; no frame is actually waited for here.
    state.counters["round_trip_ms"] = ms;
    // One receive pass plus one frame at 30 frames per second.
    state.counters["bound_ms"] = TcpGameClient::RECEIVE_PAUSE + 1000.0 / 30.0;
}
BENCHMARK(BM_RoundTripLatency)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
