#include "update/LZMAHelper.h"

#include "update/CodecStreams.h"

#include <lzma.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "update/CodeProgress.h"

namespace {

constexpr const char* kCodec = "LZMAHelper";
constexpr std::size_t kHeadSize = LZMAHelper::propertiesSize + LZMAHelper::fileLengthSize;
constexpr std::size_t kChunk = 64 * 1024;

// Owns one liblzma coder and frees it (and its filter options) on every exit.
struct Coder {
    lzma_stream stream = LZMA_STREAM_INIT;
    void* options = nullptr;
    ~Coder() {
        lzma_end(&stream);
        free(options);
    }
};

std::runtime_error LzmaError(const char* where, lzma_ret ret) {
    const char* what = "coder error";
    switch (ret) {
        case LZMA_MEM_ERROR:
            what = "out of memory";
            break;
        case LZMA_OPTIONS_ERROR:
            what = "unsupported LZMA properties";
            break;
        case LZMA_DATA_ERROR:
            what = "corrupt LZMA data";
            break;
        case LZMA_BUF_ERROR:
            what = "LZMA data ends before the stated size";
            break;
        default:
            break;
    }
    return std::runtime_error(std::string("LZMAHelper:") + where + " " + what + " (code " +
                              std::to_string(static_cast<int>(ret)) + ")");
}

void WriteAll(std::ostream& out, const std::uint8_t* data, std::size_t size) {
    CodecStreams::WriteAll(kCodec, out, data, size);
}

std::size_t ReadSome(std::istream& in, std::uint8_t* data, std::size_t size) {
    return CodecStreams::ReadSome(kCodec, in, data, size);
}

// Bytes left in a seekable stream, or -1 when it cannot tell.
std::int64_t Remaining(std::istream& in) {
    std::streampos here = in.tellg();
    if (here < 0) return -1;
    in.seekg(0, std::ios::end);
    std::streampos end = in.tellg();
    in.seekg(here);
    if (end < 0 || !in) {
        in.clear();
        return -1;
    }
    return static_cast<std::int64_t>(end - here);
}

std::ifstream OpenIn(const std::string& path) {
    return CodecStreams::OpenIn(kCodec, path);
}

std::ofstream OpenOut(const std::string& path) {
    return CodecStreams::OpenOut(kCodec, path);
}

// Encodes the whole input (already counted as `inputSize` bytes) after the record's head.
void Encode(std::istream& in, std::ostream& out, std::int64_t inputSize, CodeProgress* progress) {
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT)) {
        throw std::runtime_error("LZMAHelper:Compress() no default LZMA preset");
    }
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    std::uint8_t head[kHeadSize] = {};
    std::uint32_t propsSize = 0;
    if (lzma_properties_size(&propsSize, &filters[0]) != LZMA_OK || propsSize != 5 ||
        lzma_properties_encode(&filters[0], head) != LZMA_OK) {
        throw std::runtime_error("LZMAHelper:Compress() cannot encode the LZMA properties");
    }
    std::uint32_t size = static_cast<std::uint32_t>(static_cast<std::uint64_t>(inputSize));
    for (int i = 0; i < 4; ++i) head[5 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    WriteAll(out, head, kHeadSize);

    Coder coder;
    lzma_ret ret = lzma_raw_encoder(&coder.stream, filters);
    if (ret != LZMA_OK) throw LzmaError("Compress()", ret);

    std::vector<std::uint8_t> inBuf(kChunk), outBuf(kChunk);
    lzma_action action = LZMA_RUN;
    while (true) {
        if (coder.stream.avail_in == 0 && action == LZMA_RUN) {
            std::size_t got = ReadSome(in, inBuf.data(), inBuf.size());
            coder.stream.next_in = inBuf.data();
            coder.stream.avail_in = got;
            if (got < inBuf.size()) action = LZMA_FINISH;
        }
        coder.stream.next_out = outBuf.data();
        coder.stream.avail_out = outBuf.size();
        ret = lzma_code(&coder.stream, action);
        WriteAll(out, outBuf.data(), outBuf.size() - coder.stream.avail_out);
        if (progress) {
            progress->SetProgress(static_cast<std::int64_t>(coder.stream.total_in),
                                  static_cast<std::int64_t>(coder.stream.total_out));
        }
        if (ret == LZMA_STREAM_END) return;
        if (ret != LZMA_OK) throw LzmaError("Compress()", ret);
    }
}

// Reads the head, then decodes exactly the stated size, handing out chunks to `sink`.
template <typename Sink>
void Decode(std::istream& in, CodeProgress* progress, Sink&& sink) {
    std::uint8_t head[kHeadSize];
    if (ReadSome(in, head, kHeadSize) != kHeadSize) {
        throw std::runtime_error("LZMAHelper:DeCompress() record shorter than its 9-byte head");
    }
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= static_cast<std::uint32_t>(head[5 + i]) << (8 * i);

    Coder coder;
    lzma_filter filter{LZMA_FILTER_LZMA1EXT, nullptr};
    lzma_ret ret = lzma_properties_decode(&filter, nullptr, head, LZMAHelper::propertiesSize);
    if (ret != LZMA_OK) throw LzmaError("DeCompress()", ret);
    coder.options = filter.options;
    auto* options = static_cast<lzma_options_lzma*>(filter.options);
    // The properties choose the dictionary the decoder allocates up front (up to 4 GiB from
    // five bytes). A dictionary larger than the output is never used: bound it by the size the
    // record states, and by the largest preset's (64 MiB), since the stated size is four bytes of
    // the same record. A record that refers further back than that fails as corrupt data.
    options->dict_size = std::max<std::uint32_t>(
        std::min({options->dict_size, size, LZMAHelper::maxDictionarySize}), LZMA_DICT_SIZE_MIN);
    options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    options->ext_size_low = size;
    options->ext_size_high = 0;
    lzma_filter filters[2] = {filter, {LZMA_VLI_UNKNOWN, nullptr}};
    ret = lzma_raw_decoder(&coder.stream, filters);
    if (ret != LZMA_OK) throw LzmaError("DeCompress()", ret);

    std::vector<std::uint8_t> inBuf(kChunk), outBuf(kChunk);
    bool inputEnded = false;
    while (true) {
        if (coder.stream.avail_in == 0 && !inputEnded) {
            std::size_t got = ReadSome(in, inBuf.data(), inBuf.size());
            coder.stream.next_in = inBuf.data();
            coder.stream.avail_in = got;
            inputEnded = got < inBuf.size();
        }
        coder.stream.next_out = outBuf.data();
        coder.stream.avail_out = outBuf.size();
        ret = lzma_code(&coder.stream, inputEnded ? LZMA_FINISH : LZMA_RUN);
        std::size_t produced = outBuf.size() - coder.stream.avail_out;
        if (produced > 0) sink(outBuf.data(), produced);
        if (progress) {
            progress->SetProgress(static_cast<std::int64_t>(coder.stream.total_in),
                                  static_cast<std::int64_t>(coder.stream.total_out));
        }
        if (ret == LZMA_STREAM_END) {
            if (coder.stream.total_out != size) {
                throw std::runtime_error("LZMAHelper:DeCompress() stream decodes to " +
                                         std::to_string(coder.stream.total_out) +
                                         " bytes, the record states " + std::to_string(size));
            }
            return;
        }
        if (ret != LZMA_OK) throw LzmaError("DeCompress()", ret);
        if (inputEnded && coder.stream.avail_in == 0 && produced == 0) {
            throw std::runtime_error("LZMAHelper:DeCompress() LZMA data ends after " +
                                     std::to_string(coder.stream.total_out) + " of the stated " +
                                     std::to_string(size) + " bytes");
        }
    }
}

}  // namespace

void LZMAHelper::Compress(std::istream& inputFS, std::ostream& outputFS, CodeProgress* progress) {
    std::int64_t size = Remaining(inputFS);
    if (size >= 0) {
        if (size > std::numeric_limits<std::int32_t>::max()) {
            throw std::runtime_error("LZMAHelper:Compress() input exceeds 2 GiB");
        }
        Encode(inputFS, outputFS, size, progress);
        return;
    }
    // A stream that cannot tell its length is read into memory first: the head needs it.
    std::stringstream buffered;
    buffered << inputFS.rdbuf();
    Encode(buffered, outputFS, Remaining(buffered), progress);
}

void LZMAHelper::DeCompress(std::istream& inputFS, std::ostream& outputFS, CodeProgress* progress) {
    Decode(inputFS, progress,
           [&](const std::uint8_t* data, std::size_t size) { WriteAll(outputFS, data, size); });
    outputFS.flush();
}

std::int64_t LZMAHelper::Compress(const std::string& inpath, const std::string& outpath) {
    std::ifstream in = OpenIn(inpath);
    std::int64_t length = Remaining(in);
    std::ofstream out = OpenOut(outpath);
    Compress(in, out, nullptr);
    out.close();
    if (!out) throw std::runtime_error("LZMAHelper: cannot write '" + outpath + "'");
    return length;
}

void LZMAHelper::Compress(const std::string& inpath, const std::string& outpath,
                          CodeProgress* progress) {
    std::ifstream in = OpenIn(inpath);
    std::ofstream out = OpenOut(outpath);
    Compress(in, out, progress);
    out.close();
    if (!out) throw std::runtime_error("LZMAHelper: cannot write '" + outpath + "'");
}

void LZMAHelper::DeCompress(const std::string& inpath, const std::string& outpath,
                            CodeProgress* progress) {
    std::ifstream in = OpenIn(inpath);
    std::ofstream out = OpenOut(outpath);
    DeCompress(in, out, progress);
    out.close();
    if (!out) throw std::runtime_error("LZMAHelper: cannot write '" + outpath + "'");
}

std::vector<std::uint8_t> LZMAHelper::Compress(std::span<const std::uint8_t> inData) {
    std::string input(reinterpret_cast<const char*>(inData.data()), inData.size());
    std::istringstream in(std::move(input));
    std::ostringstream out;
    Compress(in, out, nullptr);
    std::string record = std::move(out).str();
    return std::vector<std::uint8_t>(record.begin(), record.end());
}

std::vector<std::uint8_t> LZMAHelper::Compress(const std::string& inpath) {
    std::ifstream in = OpenIn(inpath);
    std::ostringstream out;
    Compress(in, out, nullptr);
    std::string record = std::move(out).str();
    return std::vector<std::uint8_t>(record.begin(), record.end());
}

std::vector<std::uint8_t> LZMAHelper::DeCompress(std::span<const std::uint8_t> inData,
                                                 std::int32_t sourcesSize) {
    if (sourcesSize < 0) {
        throw std::runtime_error("LZMAHelper:DeCompress() negative size " +
                                 std::to_string(sourcesSize));
    }
    // The output grows as the data decodes: a claimed size alone allocates nothing.
    const std::size_t expected = static_cast<std::size_t>(sourcesSize);
    std::vector<std::uint8_t> result;
    result.reserve(std::min(expected, inData.size() * 8 + kChunk));
    std::string input(reinterpret_cast<const char*>(inData.data()), inData.size());
    std::istringstream in(std::move(input));
    Decode(in, nullptr, [&](const std::uint8_t* data, std::size_t size) {
        if (size > expected - result.size()) {
            throw std::runtime_error("LZMAHelper:DeCompress() data decode to more than " +
                                     std::to_string(sourcesSize) + " bytes");
        }
        result.insert(result.end(), data, data + size);
    });
    result.resize(expected);  // a record stating fewer bytes leaves zeros at the end
    return result;
}

void LZMAHelper::DeCompress(std::span<const std::uint8_t> inData, const std::string& outpath) {
    std::string input(reinterpret_cast<const char*>(inData.data()), inData.size());
    std::istringstream in(std::move(input));
    std::ofstream out = OpenOut(outpath);
    DeCompress(in, out, nullptr);
    out.close();
    if (!out) throw std::runtime_error("LZMAHelper: cannot write '" + outpath + "'");
}
