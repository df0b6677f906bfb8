// Unpacking an LZ4 upk pack with PackFolder::Unpack against liblz4 decoding the same blocks.
// Three measures over the same data (bytes processed = decompressed bytes):
//   LZ4DecodeOnly     - liblz4 alone, blocks in memory, into one buffer;
//   LZ4DecodeAndWrite - liblz4 plus the least file work any unpacker does: read the blocks
//                       from the pack file and write every decoded file;
//   PackFolderUnpack  - the pack layer: parsing, path checks, staging and moving into place;
//   UnpackRatio       - the three passes interleaved in each iteration, reporting the unpack
//                       throughput divided by each baseline's ("vs_decode_write" is the goal
//                       figure: at least 0.9; "vs_decode_only" shows the file work's share).
// Input: 100 files of 1 MB, 100 MB in all.
// The data (compressible but not trivial) is generated in a temporary folder, removed at exit.
#include <benchmark/benchmark.h>
#include <lz4.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "update/LZ4Helper.h"
#include "update/PackFolder.h"
#include "update/UpdateLog.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 100;
constexpr std::size_t kFileSize = 1000000;  // 100 MB of input in all

struct Block {
    std::string path;
    long offset = 0;
    std::int32_t stored = 0;
    std::int32_t size = 0;
};

struct Fixture {
    fs::path root;
    std::string upk;
    std::vector<Block> blocks;
    std::vector<std::vector<std::uint8_t>> stored;
    std::int64_t totalBytes = 0;

    Fixture() {
        UpdateLog::SetSink([](UpdateLog::Level, const std::string&) {});
        root = fs::temp_directory_path() /
               ("kiln-bench-unpack-" + std::to_string(std::random_device{}()));
        fs::create_directories(root / "src");
        std::mt19937 rng(42);
        static const char* words[] = {"avatar", "terrain", "bundle", "patch",  "script",
                                      "shader", "sound",   "scene",  "widget", "camera"};
        for (int f = 0; f < kFiles; ++f) {
            std::string text;
            text.reserve(kFileSize);
            while (text.size() < kFileSize) {
                unsigned r = rng();
                if (r % 5 == 0) {
                    text += static_cast<char>(r >> 8);
                    text += static_cast<char>(r >> 16);
                } else {
                    text += words[(r >> 4) % 10];
                    text += std::to_string((r >> 8) % 1000);
                    text += ' ';
                }
            }
            text.resize(kFileSize);
            fs::path file = root / "src" / ("folder" + std::to_string(f % 8)) /
                            ("file" + std::to_string(f) + ".bin");
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary)
                .write(text.data(), static_cast<std::streamsize>(text.size()));
            totalBytes += static_cast<std::int64_t>(text.size());
        }
        upk = (root / "bench.upk").string();
        PackFolder::Pack((root / "src").string(), upk, nullptr,
                         [](std::span<const std::uint8_t> b) { return LZ4Helper::Compress(b); });
        Index();
    }

    // Finds each entry's block in the pack (the same parse the reader does, done once).
    void Index() {
        std::ifstream in(upk, std::ios::binary);
        auto i32 = [&] {
            std::uint8_t b[4];
            in.read(reinterpret_cast<char*>(b), 4);
            return static_cast<std::int32_t>(b[0] | b[1] << 8 | b[2] << 16 |
                                             static_cast<std::uint32_t>(b[3]) << 24);
        };
        in.get();
        std::int32_t count = i32();
        for (std::int32_t e = 0; e < count; ++e) {
            std::uint32_t len = 0;
            for (int shift = 0;; shift += 7) {
                int byte = in.get();
                len |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
                if (!(byte & 0x80)) break;
            }
            Block block;
            block.path.resize(len);
            in.read(block.path.data(), len);
            block.stored = i32();
            block.offset = static_cast<long>(in.tellg());
            std::vector<std::uint8_t> data(static_cast<std::size_t>(block.stored));
            in.read(reinterpret_cast<char*>(data.data()), block.stored);
            block.size = i32();
            blocks.push_back(block);
            stored.push_back(std::move(data));
        }
    }

    ~Fixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
        UpdateLog::SetSink(nullptr);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

// liblz4 alone over every block in memory; false when a block fails to decode.
bool DecodeOnlyPass(const Fixture& data, std::vector<char>& buffer) {
    for (std::size_t i = 0; i < data.blocks.size(); ++i) {
        int got =
            LZ4_decompress_safe(reinterpret_cast<const char*>(data.stored[i].data()), buffer.data(),
                                data.blocks[i].stored, static_cast<int>(buffer.size()));
        if (got != data.blocks[i].size) return false;
        benchmark::DoNotOptimize(buffer.data());
    }
    return true;
}

// liblz4 plus reading the blocks from the pack and writing every file below `out`.
bool DecodeAndWritePass(const Fixture& data, const fs::path& out, std::vector<char>& in,
                        std::vector<char>& buffer) {
    std::FILE* pack = std::fopen(data.upk.c_str(), "rb");
    if (!pack) return false;
    bool ok = true;
    for (const Block& block : data.blocks) {
        in.resize(static_cast<std::size_t>(block.stored));
        std::fseek(pack, block.offset, SEEK_SET);
        if (std::fread(in.data(), 1, in.size(), pack) != in.size()) ok = false;
        int got = LZ4_decompress_safe(in.data(), buffer.data(), block.stored,
                                      static_cast<int>(buffer.size()));
        if (got != block.size) ok = false;
        if (got <= 0) continue;
        fs::path file = out / block.path.substr(1);
        fs::create_directories(file.parent_path());
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f) {
            ok = false;
            continue;
        }
        std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), f);
        std::fclose(f);
    }
    std::fclose(pack);
    return ok;
}

const PackFolder::DeCompressFunc& Lz4Decoder() {
    static const PackFolder::DeCompressFunc lz4 = [](std::span<const std::uint8_t> d,
                                                     std::int32_t n, std::span<std::uint8_t> b) {
        LZ4Helper::DeCompress(d, n, b);
    };
    return lz4;
}

void BM_LZ4DecodeOnly(benchmark::State& state) {
    Fixture& data = Data();
    std::vector<char> buffer(kFileSize + 1024);
    for (auto _ : state) {
        if (!DecodeOnlyPass(data, buffer)) state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(state.iterations() * data.totalBytes);
}

void BM_LZ4DecodeAndWrite(benchmark::State& state) {
    Fixture& data = Data();
    fs::path out = data.root / "out-baseline";
    std::vector<char> in, buffer(kFileSize + 1024);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        if (!DecodeAndWritePass(data, out, in, buffer)) state.SkipWithError("pass failed");
    }
    state.SetBytesProcessed(state.iterations() * data.totalBytes);
    fs::remove_all(out);
}

void BM_PackFolderUnpack(benchmark::State& state) {
    Fixture& data = Data();
    std::string out = (data.root / "out-pack").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        PackFolder::Unpack(data.upk, out, nullptr, Lz4Decoder(), nullptr, true, false);
    }
    state.SetBytesProcessed(state.iterations() * data.totalBytes);
    state.counters["pack_MB"] = static_cast<double>(fs::file_size(data.upk)) / 1e6;
    fs::remove_all(out);
}

// Each iteration runs the three passes back to back (same data, same cache state) and times
// each; the reported time is the unpack's. Throughput ratios equal inverse time ratios, as
// every pass handles the same bytes.
void BM_UnpackRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Fixture& data = Data();
    const fs::path baselineOut = data.root / "out-ratio-baseline";
    const std::string packOut = (data.root / "out-ratio-pack").string();
    std::vector<char> in, buffer(kFileSize + 1024);
    double decodeOnly = 0, decodeWrite = 0, unpack = 0;
    for (auto _ : state) {
        fs::remove_all(baselineOut);
        fs::remove_all(packOut);

        auto t0 = Clock::now();
        if (!DecodeOnlyPass(data, buffer)) state.SkipWithError("decode failed");
        auto t1 = Clock::now();
        if (!DecodeAndWritePass(data, baselineOut, in, buffer)) state.SkipWithError("pass failed");
        auto t2 = Clock::now();
        PackFolder::Unpack(data.upk, packOut, nullptr, Lz4Decoder(), nullptr, true, false);
        auto t3 = Clock::now();

        const double u = std::chrono::duration<double>(t3 - t2).count();
        decodeOnly += std::chrono::duration<double>(t1 - t0).count();
        decodeWrite += std::chrono::duration<double>(t2 - t1).count();
        unpack += u;
        state.SetIterationTime(u);
    }
    state.SetBytesProcessed(state.iterations() * data.totalBytes);
    if (unpack > 0) {
        state.counters["vs_decode_write"] = decodeWrite / unpack;
        state.counters["vs_decode_only"] = decodeOnly / unpack;
    }
    state.counters["input_MB"] = static_cast<double>(data.totalBytes) / 1e6;
    fs::remove_all(baselineOut);
    fs::remove_all(packOut);
}

}  // namespace

BENCHMARK(BM_LZ4DecodeOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LZ4DecodeAndWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PackFolderUnpack)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_UnpackRatio)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(4.0);
