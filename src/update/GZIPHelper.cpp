/*
 * Streams gzip data through zlib in 4096-byte chunks. The two stream methods do the work: one
 * loops over deflate, the other runs Inflate with a sink that writes to the output stream. The
 * file and byte forms hand those methods to CodecStreams as coders, except the sized byte form of
 * DeCompress, which gives Inflate a sink that copies into a buffer of fixed length. Calls share no
 * state, since each sets up its own z_stream.
 */
#include "update/GZIPHelper.h"

#include "update/CodecStreams.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr const char* kCodec = "GZIPHelper";

std::runtime_error ZError(const char* where, int code) {
    return std::runtime_error(std::string("GZIPHelper:") + where + " zlib error " +
                              std::to_string(code));
}

std::size_t ReadSome(std::istream& in, Bytef* data, std::size_t size) {
    return CodecStreams::ReadSome(kCodec, in, data, size);
}

void WriteAll(std::ostream& out, const Bytef* data, std::size_t size) {
    CodecStreams::WriteAll(kCodec, out, data, size);
}

// Inflates one gzip member, handing out chunks to `sink`.
template <typename Sink>
void Inflate(std::istream& in, Sink&& sink) {
    z_stream z{};
    // Window bits 15 plus 16 make zlib expect a gzip header and trailer, so raw deflate or
    // zlib-wrapped data fails.
    int ret = inflateInit2(&z, 15 + 16);
    if (ret != Z_OK) throw ZError("DeCompress()", ret);
    // Declared only after init succeeded, so inflateEnd runs on the normal return and on an
    // exception, including one thrown by the sink.
    struct End {
        z_stream* z;
        ~End() { inflateEnd(z); }
    } end{&z};
    Bytef inBuf[GZIPHelper::BufferSize], outBuf[GZIPHelper::BufferSize];
    bool inputEnded = false;
    while (true) {
        if (z.avail_in == 0 && !inputEnded) {
            std::size_t got = ReadSome(in, inBuf, sizeof inBuf);
            z.next_in = inBuf;
            z.avail_in = static_cast<uInt>(got);
            inputEnded = got == 0;
        }
        z.next_out = outBuf;
        z.avail_out = sizeof outBuf;
        ret = inflate(&z, Z_NO_FLUSH);
        std::size_t produced = sizeof outBuf - z.avail_out;
        // Chunks go out before the trailer is checked, so the sink may already hold data when a
        // later error throws.
        if (produced > 0) sink(outBuf, produced);
        if (ret == Z_STREAM_END) return;
        // Z_BUF_ERROR means no progress was possible, which is fatal only once the input is over.
        // Empty input ends here too: got is 0 and nothing is produced.
        if (ret == Z_BUF_ERROR && inputEnded && produced == 0) {
            throw std::runtime_error("GZIPHelper:DeCompress() gzip data ends early");
        }
        if (ret != Z_OK && ret != Z_BUF_ERROR) throw ZError("DeCompress()", ret);
    }
}

}  // namespace

void GZIPHelper::Compress(std::istream& inputFS, std::ostream& outputFS) {
    z_stream z{};
    int ret = deflateInit2(&z, CompressionLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    if (ret != Z_OK) throw ZError("Compress()", ret);
    struct End {
        z_stream* z;
        ~End() { deflateEnd(z); }
    } end{&z};
    Bytef inBuf[BufferSize], outBuf[BufferSize];
    int flush = Z_NO_FLUSH;
    // The first empty read switches to Z_FINISH and makes this the last pass, so empty input still
    // yields a complete gzip member.
    while (flush != Z_FINISH) {
        std::size_t got = ReadSome(inputFS, inBuf, sizeof inBuf);
        flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = inBuf;
        z.avail_in = static_cast<uInt>(got);
        do {
            z.next_out = outBuf;
            z.avail_out = sizeof outBuf;
            ret = deflate(&z, flush);
            // Z_BUF_ERROR is let through: when a Z_NO_FLUSH call fills outBuf exactly, avail_out
            // is 0, so deflate runs again with nothing to do, 0 bytes are written and the loop
            // ends.
            if (ret == Z_STREAM_ERROR) throw ZError("Compress()", ret);
            WriteAll(outputFS, outBuf, sizeof outBuf - z.avail_out);
        } while (z.avail_out == 0);
    }
    outputFS.flush();
}

void GZIPHelper::DeCompress(std::istream& inputFS, std::ostream& outputFS) {
    Inflate(inputFS, [&](const Bytef* data, std::size_t size) { WriteAll(outputFS, data, size); });
    outputFS.flush();
}

namespace {

// The stream forms, for the file and byte forms below.
const CodecStreams::StreamCoder kCompress = [](std::istream& in, std::ostream& out) {
    GZIPHelper::Compress(in, out);
};
const CodecStreams::StreamCoder kDeCompress = [](std::istream& in, std::ostream& out) {
    GZIPHelper::DeCompress(in, out);
};

}  // namespace

std::int64_t GZIPHelper::Compress(const std::string& inpath, const std::string& outpath) {
    return CodecStreams::FileToFile(kCodec, inpath, outpath, kCompress);
}

void GZIPHelper::DeCompress(const std::string& inpath, const std::string& outpath) {
    CodecStreams::FileToFile(kCodec, inpath, outpath, kDeCompress);
}

std::vector<std::uint8_t> GZIPHelper::Compress(std::span<const std::uint8_t> inData) {
    return CodecStreams::BytesToBytes(inData, kCompress);
}

std::vector<std::uint8_t> GZIPHelper::Compress(const std::string& inpath) {
    return CodecStreams::FileToBytes(kCodec, inpath, kCompress);
}

std::vector<std::uint8_t> GZIPHelper::DeCompress(std::span<const std::uint8_t> inData,
                                                 std::int32_t sourcesSize) {
    if (sourcesSize < 0) throw std::runtime_error("GZIPHelper:DeCompress() negative size");
    std::vector<std::uint8_t> result(static_cast<std::size_t>(sourcesSize));
    std::istringstream in(std::string(reinterpret_cast<const char*>(inData.data()), inData.size()));
    std::size_t at = 0;
    Inflate(in, [&](const Bytef* data, std::size_t size) {
        // at never exceeds result.size(), so the subtraction cannot wrap. With sourcesSize 5000
        // and 4096 bytes copied, 904 remain, and a chunk of 1000 throws before the copy.
        if (size > result.size() - at) {
            throw std::runtime_error("GZIPHelper:DeCompress() data decompress to more than " +
                                     std::to_string(sourcesSize) + " bytes");
        }
        std::memcpy(result.data() + at, data, size);
        at += size;
    });
    return result;
}

void GZIPHelper::DeCompress(std::span<const std::uint8_t> inData, const std::string& outpath) {
    CodecStreams::BytesToFile(kCodec, inData, outpath, kDeCompress);
}
