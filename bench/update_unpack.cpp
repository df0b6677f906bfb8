// Unpacking an LZ4 upk pack with PackFolder::Unpack against liblz4 decoding the same blocks.
// Three measures over the same data (bytes processed = decompressed bytes):
//   LZ4DecodeOnly     - liblz4 alone, blocks in memory, into one buffer;
//   LZ4DecodeAndWrite - liblz4 plus the least file work any unpacker does: read the blocks
//                       from the pack file and write every decoded file;
//   PackFolderUnpack  - the pack layer: parsing, path checks, staging and moving into place.
// The data (compressible but not trivial) is generated in a temporary folder, removed at exit.
#include <benchmark/benchmark.h>
#include <lz4.h>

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

constexpr int kFiles = 120;
constexpr std::size_t kFileSize = 1 << 20;  // 1 MiB each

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

void BM_LZ4DecodeOnly(benchmark::State& state) {
    Fixture& data = Data();
    std::vector<char> buffer(kFileSize + 1024);
    for (auto _ : state) {
        for (std::size_t i = 0; i < data.blocks.size(); ++i) {
            int got = LZ4_decompress_safe(reinterpret_cast<const char*>(data.stored[i].data()),
                                          buffer.data(), data.blocks[i].stored,
                                          static_cast<int>(buffer.size()));
            if (got != data.blocks[i].size) state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(buffer.data());
        }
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
        std::FILE* pack = std::fopen(data.upk.c_str(), "rb");
        for (const Block& block : data.blocks) {
            in.resize(static_cast<std::size_t>(block.stored));
            std::fseek(pack, block.offset, SEEK_SET);
            if (std::fread(in.data(), 1, in.size(), pack) != in.size())
                state.SkipWithError("read failed");
            int got = LZ4_decompress_safe(in.data(), buffer.data(), block.stored,
                                          static_cast<int>(buffer.size()));
            if (got != block.size) state.SkipWithError("decode failed");
            fs::path file = out / block.path.substr(1);
            fs::create_directories(file.parent_path());
            std::FILE* f = std::fopen(file.c_str(), "wb");
            std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), f);
            std::fclose(f);
        }
        std::fclose(pack);
    }
    state.SetBytesProcessed(state.iterations() * data.totalBytes);
    fs::remove_all(out);
}

void BM_PackFolderUnpack(benchmark::State& state) {
    Fixture& data = Data();
    std::string out = (data.root / "out-pack").string();
    PackFolder::DeCompressFunc lz4 = [](std::span<const std::uint8_t> d, std::int32_t n,
                                        std::span<std::uint8_t> b) {
        LZ4Helper::DeCompress(d, n, b);
    };
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        PackFolder::Unpack(data.upk, out, nullptr, lz4, nullptr, true, false);
    }
    state.SetBytesProcessed(state.iterations() * data.totalBytes);
    state.counters["pack_MB"] = static_cast<double>(fs::file_size(data.upk)) / 1e6;
    fs::remove_all(out);
}

}  // namespace

BENCHMARK(BM_LZ4DecodeOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LZ4DecodeAndWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PackFolderUnpack)->Unit(benchmark::kMillisecond)->MinTime(2.0);
