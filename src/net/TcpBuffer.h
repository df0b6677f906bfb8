#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tovi::Net {

class TcpGameClient;

// The game protocol's frames, and the receive side of one connection.
//
// A frame is a 13-byte header (length, command, stamp as signed 32-bit big-endian, then a flag
// byte) followed by the body. The length counts the bytes after it: body length + 9. The body
// travels scrambled with a key stream computed from command, stamp and body length; a non-zero
// flag marks a body that, once unscrambled, is a zlib stream.
//
// The receive side gathers the bytes read from the socket in its own buffer and cuts frames
// from it; a header whose length is below 9 or whose body would exceed MAX_RECEIVE is a
// protocol error (the peer does not choose what is allocated). The frame cutting, the scramble
// and the frame building are shared by the client and by servers speaking the same protocol.
//
// One instance per connection, used by that connection's receive thread only; the statics may
// be used from any thread.
class TcpBuffer {
public:
    // The receive buffer size set on the socket; the largest body a frame may carry.
    static constexpr int MAX_RECEIVE = 0xA0000;
    static constexpr int HEAD_SIZE = 13;
    // The key modulus of the scramble, shared by client and server.
    static constexpr int32_t KEY_MODULUS = 65521;
    // The largest body an inflated frame may grow to; a bigger one is an inflate error.
    static constexpr std::size_t MAX_INFLATED = std::size_t{64} << 20;

    // One frame as it travelled: header fields and the body bytes, still scrambled.
    struct Frame {
        int32_t cmd = 0;
        int32_t stamp = 0;
        bool Compressed = false;
        std::vector<uint8_t> body;
    };
    enum class Cut { NeedMore, Frame, BadLength };
    // How a receive pass ended. Done: every complete frame was handled and the rest waits.
    enum class Pass { Done, Closed, SocketError, BadLength, InflateError };

    // A buffer with no header pending; accepted frames go to `tcp` (may be null for a plain
    // frame cutter, which only offers Append and NextFrame).
    explicit TcpBuffer(TcpGameClient* tcp = nullptr);

    // --- frame cutting ---
    void Append(const uint8_t* data, std::size_t size);
    // Cuts the next frame from the gathered bytes. A header that arrived before its body stays
    // pending (it is not read again). BadLength leaves the buffer unusable until Clear().
    Cut NextFrame(Frame& frame);
    // Bytes gathered and not yet cut.
    std::size_t Buffered() const { return _data.size() - _read; }

    // --- receive side of a connection ---
    // Reads everything the socket holds without blocking, and cuts, stamp-filters,
    // unscrambles, inflates and queues every complete frame. On a result other than Done,
    // `error` (when given) says why; frames before the fault have been queued.
    Pass TryGetSocketData(int socketFd, std::string* error = nullptr);
    // The same pass over bytes that were read elsewhere.
    Pass Receive(const uint8_t* data, std::size_t size, std::string* error = nullptr);
    // Drops a pending header and every gathered byte.
    void Clear();

    // --- wire helpers ---
    // The signed big-endian 32-bit value at `offset`.
    static int32_t ReadUInt32(const uint8_t* bs, int offset);
    // XORs the first needKeylen bytes of data with the key stream, in place; the same call
    // scrambles and unscrambles.
    static void Encrypt(int32_t cmd, int32_t stamp, int32_t needKeylen, uint8_t* data);
    // The key stream of a body: empty for a length below 1.
    static std::vector<uint8_t> GetKey(int32_t cmd, int32_t stamp, int32_t needKeylen);
    // Inflates a zlib stream (two-byte header, deflate data, Adler-32 trailer). Throws
    // std::runtime_error for a damaged or truncated stream, or one past MAX_INFLATED.
    static std::vector<uint8_t> unCompressData(const std::vector<uint8_t>& bytes);
    // Deflates a body into a zlib stream (for servers that send compressed bodies).
    static std::vector<uint8_t> CompressData(const std::vector<uint8_t>& bytes);
    // A complete frame: header (length = body length + 9, command, stamp, flag) and the body,
    // which is scrambled in place first.
    static std::vector<uint8_t> PackFrame(int32_t cmd, int32_t stamp, uint8_t flag,
                                          std::vector<uint8_t>& body);

    // The pending header (packSize -1: none).
    int packSize() const { return _packSize; }
    int cmd() const { return _cmd; }
    int stamp() const { return _stamp; }
    bool Compressed() const { return _compressed; }
    int body_size() const { return _bodySize; }

private:
    Pass Process(std::string* error);
    void Accept(Frame& frame);

    TcpGameClient* _tcp;
    std::vector<uint8_t> _data;
    std::size_t _read = 0;
    uint8_t _headData[HEAD_SIZE] = {};
    int _packSize = -1;
    int _cmd = 0;
    int _stamp = 0;
    bool _compressed = false;
    int _bodySize = 0;
};

}  // namespace Tovi::Net
