/*
 * Turns the byte stream of a game connection into events for its TcpGameClient, and packs outgoing
 * frames in the same layout. Received bytes are appended, then Process lets NextFrame cut frames
 * until bytes run short, and Accept filters by stamp, removes the key stream, inflates and
 * enqueues. The header fields and read position survive between calls, so a frame may arrive in
 * pieces of any size. An error ends the pass, while events enqueued before it remain.
 */
#include "net/TcpBuffer.h"

#include <sys/socket.h>
#include <sys/types.h>

#include <zlib.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "net/TcpGameClient.h"

namespace Tovi::Net {

namespace {

// Signed 32-bit arithmetic with wrap-around, without undefined behaviour.
int32_t Wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}
int32_t Sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t Mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Highest byte first, the order ReadUInt32 expects: 266 is written as 00 00 01 0A.
void PutInt(uint8_t* at, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    at[0] = static_cast<uint8_t>(u >> 24);
    at[1] = static_cast<uint8_t>(u >> 16);
    at[2] = static_cast<uint8_t>(u >> 8);
    at[3] = static_cast<uint8_t>(u);
}

constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

TcpBuffer::TcpBuffer(TcpGameClient* tcp) : _tcp(tcp) {}

void TcpBuffer::Append(const uint8_t* data, std::size_t size) {
    if (size == 0) return;
    // Drop what was cut already before the buffer grows.
    if (_read > 0 && (_read == _data.size() || _read >= _data.size() / 2)) {
        _data.erase(_data.begin(), _data.begin() + static_cast<std::ptrdiff_t>(_read));
        _read = 0;
    }
    _data.insert(_data.end(), data, data + size);
}

// Works in two steps, with _packSize -1 meaning that no header is pending. A header is consumed as
// soon as it is complete, and its fields wait in the members until the body has arrived.
TcpBuffer::Cut TcpBuffer::NextFrame(Frame& frame) {
    if (_packSize == -1) {
        if (Buffered() < static_cast<std::size_t>(HEAD_SIZE)) return Cut::NeedMore;
        std::memcpy(_headData, _data.data() + _read, HEAD_SIZE);
        _read += HEAD_SIZE;
        _packSize = ReadUInt32(_headData, 0);
        _cmd = ReadUInt32(_headData, 4);
        _stamp = ReadUInt32(_headData, 8);
        _compressed = _headData[12] != 0;
        // The length on the wire also counts the command, the stamp and the flag, 4 + 4 + 1 bytes:
        // 29 announces a body of 20.
        _bodySize = Wrap(int64_t{_packSize} - 9);
    }
    // Must precede the cast below, since a length under 9 gives a negative body size. A length of
    // exactly 9 is a frame without body.
    if (_packSize < 9 || _bodySize > MAX_RECEIVE) return Cut::BadLength;
    if (Buffered() < static_cast<std::size_t>(_bodySize)) return Cut::NeedMore;
    frame.cmd = _cmd;
    frame.stamp = _stamp;
    frame.Compressed = _compressed;
    frame.body.assign(_data.begin() + static_cast<std::ptrdiff_t>(_read),
                      _data.begin() + static_cast<std::ptrdiff_t>(_read + _bodySize));
    _read += static_cast<std::size_t>(_bodySize);
    _packSize = -1;
    return Cut::Frame;
}

TcpBuffer::Pass TcpBuffer::Process(std::string* error) {
    Frame frame;
    for (;;) {
        switch (NextFrame(frame)) {
            case Cut::NeedMore:
                return Pass::Done;
            case Cut::BadLength:
                if (error) {
                    *error = "TcpBuffer: frame length " + std::to_string(_packSize) +
                             " out of range, cmd:" + std::to_string(_cmd);
                }
                return Pass::BadLength;
            case Cut::Frame:
                try {
                    // The frame has already left the buffer, so a body that fails to inflate is
                    // not met again.
                    Accept(frame);
                } catch (const std::exception& e) {
                    if (error) *error = e.what();
                    return Pass::InflateError;
                }
                break;
        }
    }
}

void TcpBuffer::Accept(Frame& frame) {
    if (!_tcp) return;
    bool accepted = true;
    // Stamps are compared per command, and 0 skips the check. After stamp 5 for a command, another
    // 5 passes, 7 passes and becomes the new mark, and a later 4 is dropped.
    if (frame.stamp != 0) {
        auto& msgList = _tcp->msgList;
        auto found = msgList.find(frame.cmd);
        if (found == msgList.end()) {
            msgList.emplace(frame.cmd, frame.stamp);
        } else if (frame.stamp >= found->second) {
            found->second = frame.stamp;
        } else {
            accepted = false;
        }
    }
    if (!accepted) return;  // the body was consumed all the same, so the stream stays in step
    if (frame.body.empty()) {
        // No body is passed as nullopt, which differs from a compressed body that inflates to zero
        // bytes and arrives as an empty vector.
        _tcp->EnqueueEvent(frame.cmd, frame.stamp, std::nullopt);
        return;
    }
    // This has to come before inflating: the key stream covers the bytes as sent and depends on
    // their count.
    Encrypt(frame.cmd, frame.stamp, static_cast<int32_t>(frame.body.size()), frame.body.data());
    if (frame.Compressed) frame.body = unCompressData(frame.body);
    _tcp->EnqueueEvent(frame.cmd, frame.stamp, std::move(frame.body));
    frame.body = {};
}

TcpBuffer::Pass TcpBuffer::Receive(const uint8_t* data, std::size_t size, std::string* error) {
    Append(data, size);
    return Process(error);
}

// Reads without blocking until the socket has nothing left, cutting frames after each chunk.
// Frames that arrived before the server closed are thus handled before Closed is returned.
TcpBuffer::Pass TcpBuffer::TryGetSocketData(int socketFd, std::string* error) {
    uint8_t chunk[kReadChunk];
    for (;;) {
        const ssize_t got = ::recv(socketFd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            const Pass pass = Receive(chunk, static_cast<std::size_t>(got), error);
            if (pass != Pass::Done) return pass;
            continue;
        }
        if (got == 0) {
            if (error) *error = "the server closed the connection";
            return Pass::Closed;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return Pass::Done;
        if (error) *error = std::string("receive failed: ") + std::strerror(errno);
        return Pass::SocketError;
    }
}

// Drops a half-received frame too, so the next byte appended is read as the start of a header. The
// client's stamp list is not touched.
void TcpBuffer::Clear() {
    _packSize = -1;
    _bodySize = 0;
    _data.clear();
    _read = 0;
}

// The result is signed: FF FF FF FF reads as -1, so a length with the top bit set fails the
// minimum test in NextFrame.
int32_t TcpBuffer::ReadUInt32(const uint8_t* bs, int offset) {
    const uint8_t* p = bs + offset;
    const uint32_t u =
        (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
    return static_cast<int32_t>(u);
}

// XOR makes one routine serve both directions, provided both sides use the same command, stamp and
// length. For command 266, stamp 1 and length 2 the chain starts from (266 & 2) + (266 ^ 1) = 2 +
// 267 = 269, before the modulus.
void TcpBuffer::Encrypt(int32_t cmd, int32_t stamp, int32_t needKeylen, uint8_t* data) {
    if (needKeylen < 1) return;
    // The key stream is one serial chain per byte, computed as it is applied.
    int32_t c = cmd;
    int32_t s = stamp;
    int32_t v = Wrap(int64_t{cmd & needKeylen} + int64_t{cmd ^ stamp}) % KEY_MODULUS;
    for (int32_t i = 0; i < needKeylen; ++i) {
        c = Sub(c, (Mul(v, needKeylen) ^ s) % KEY_MODULUS);
        const int32_t k = c % KEY_MODULUS;
        // The remainder can be negative; the low byte of its two's complement form is used, so -1
        // gives FF.
        data[i] ^= static_cast<uint8_t>(static_cast<uint32_t>(k) & 0xFFu);
        // Uses the value from before this step, so it must stay ahead of the assignment to v.
        s = Sub(s, v);
        v = k;
    }
}

std::vector<uint8_t> TcpBuffer::GetKey(int32_t cmd, int32_t stamp, int32_t needKeylen) {
    if (needKeylen < 1) return {};
    std::vector<uint8_t> key(static_cast<std::size_t>(needKeylen), 0);
    // XOR over zero bytes leaves the key stream itself.
    Encrypt(cmd, stamp, needKeylen, key.data());
    return key;
}

std::vector<uint8_t> TcpBuffer::unCompressData(const std::vector<uint8_t>& bytes) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw std::runtime_error("unCompressData: inflateInit failed");
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = static_cast<uInt>(bytes.size());
    // Most bodies inflate in one call into this thread's scratch area (zlib then needs no
    // window of its own); larger ones go on into a result that doubles as it fills.
    constexpr std::size_t kScratch = 256 * 1024;
    thread_local std::unique_ptr<uint8_t[]> scratch(new uint8_t[kScratch]);
    zs.next_out = scratch.get();
    zs.avail_out = kScratch;
    int rc = inflate(&zs, Z_FINISH);
    std::vector<uint8_t> out(scratch.get(), scratch.get() + (kScratch - zs.avail_out));
    std::size_t produced = out.size();
    // Z_BUF_ERROR with a full output means more room is needed; with room left it means that the
    // input ended early, and the loop stops.
    while (rc == Z_BUF_ERROR && zs.avail_out == 0) {
        // The scratch area was too small: keep inflating into the result.
        if (produced >= MAX_INFLATED) {
            inflateEnd(&zs);
            throw std::runtime_error("unCompressData: inflated body larger than " +
                                     std::to_string(MAX_INFLATED) + " bytes");
        }
        // The size starts at the full 256 KiB of the scratch area and goes to 512 KiB and so on,
        // up to the limit. Resizing may move the data, so the output pointer is set again from the
        // bytes produced.
        out.resize(std::min(MAX_INFLATED, out.size() * 2));
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(out.size() - produced);
        rc = inflate(&zs, Z_FINISH);
        produced = out.size() - zs.avail_out;
    }
    const std::string message = zs.msg ? zs.msg : "";
    inflateEnd(&zs);
    // Anything short of a complete stream throws, so a partial body is never returned; Process
    // reports it as InflateError.
    if (rc != Z_STREAM_END) {
        throw std::runtime_error(
            "unCompressData: " +
            (message.empty()
                 ? std::string(rc == Z_BUF_ERROR ? "truncated zlib stream" : "damaged zlib stream")
                 : message));
    }
    out.resize(produced);
    return out;
}

std::vector<uint8_t> TcpBuffer::CompressData(const std::vector<uint8_t>& bytes) {
    // The worst-case size is reserved first; compress then puts the real size in its place, to
    // which the result is cut.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(size);
    if (compress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size())) != Z_OK)
        throw std::runtime_error("CompressData: deflate failed");
    out.resize(size);
    return out;
}

// The body is encrypted in place, so the caller's vector holds the encrypted bytes afterwards. The
// flag is written as given: a caller that sets it must have compressed the body already.
std::vector<uint8_t> TcpBuffer::PackFrame(int32_t cmd, int32_t stamp, uint8_t flag,
                                          std::vector<uint8_t>& body) {
    const auto length = static_cast<int32_t>(body.size());
    Encrypt(cmd, stamp, length, body.data());
    std::vector<uint8_t> frame(body.size() + HEAD_SIZE);
    PutInt(frame.data(), Wrap(int64_t{length} + 9));
    PutInt(frame.data() + 4, cmd);
    PutInt(frame.data() + 8, stamp);
    frame[12] = flag;
    if (!body.empty()) std::memcpy(frame.data() + HEAD_SIZE, body.data(), body.size());
    return frame;
}

}  // namespace Tovi::Net
