// Fuzzes the game protocol's receive side: bytes from a peer, fed in pieces of varying size,
// are cut into frames, unscrambled and, when flagged, inflated, as a connection's receive pass
// does. A bad length must end the cutting, never allocate what the peer announces.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "net/TcpBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Tovi::Net::TcpBuffer;
    if (size == 0) return 0;
    // The first byte chooses the read size, so that headers and bodies split across reads.
    const std::size_t chunk = 1 + data[0] % 64;
    ++data;
    --size;
    TcpBuffer cutter;
    TcpBuffer::Frame frame;
    for (std::size_t at = 0; at < size; at += chunk) {
        const std::size_t n = size - at < chunk ? size - at : chunk;
        cutter.Append(data + at, n);
        for (;;) {
            const TcpBuffer::Cut cut = cutter.NextFrame(frame);
            if (cut == TcpBuffer::Cut::NeedMore) break;
            if (cut == TcpBuffer::Cut::BadLength) return 0;
            if (frame.body.size() > static_cast<std::size_t>(TcpBuffer::MAX_RECEIVE))
                __builtin_trap();
            TcpBuffer::Encrypt(frame.cmd, frame.stamp, static_cast<int32_t>(frame.body.size()),
                               frame.body.data());
            if (frame.Compressed && !frame.body.empty()) {
                try {
                    const std::vector<uint8_t> inflated = TcpBuffer::unCompressData(frame.body);
                    if (inflated.size() > TcpBuffer::MAX_INFLATED) __builtin_trap();
                } catch (const std::runtime_error&) {
                }
            }
        }
        if (cutter.Buffered() >
            static_cast<std::size_t>(TcpBuffer::HEAD_SIZE + TcpBuffer::MAX_RECEIVE) + 64)
            __builtin_trap();
    }
    return 0;
}
