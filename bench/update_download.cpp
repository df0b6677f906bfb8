// The multi-segment download of a 200 MB file from loopback nginx against one plain transfer
// of the same file (a single WebRequest into a file), in one run. Each iteration times both;
// the counters give their speeds and the ratio multi / single of their times (below 1: the
// parts were faster). The file lives in nginx's temporary document root, made at the first
// run and removed with the server at exit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/web/WebRequest.h"
#include "support/NginxServer.h"
#include "support/TempDir.h"
#include "update/WebLoaderEX.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Core::WebLoaderEX;

constexpr std::int64_t kFileSize = 200 * 1000 * 1000;

struct BenchFiles {
    kiln::test::NginxServer nginx;
    kiln::test::TempDir downloads{"kiln-bench-dl-"};
    std::string url;

    BenchFiles() {
        std::string content(static_cast<std::size_t>(kFileSize), '\0');
        std::uint64_t x = 88172645463325252ull;
        for (std::size_t i = 0; i + 8 <= content.size(); i += 8) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            for (int b = 0; b < 8; ++b) content[i + b] = static_cast<char>(x >> (8 * b));
        }
        nginx.WriteFile("big.bin", content);
        url = nginx.Url("/big.bin");
    }
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double SingleTransfer(const std::string& url, const fs::path& target) {
    auto start = Clock::now();
    auto request = kiln::engine::WebRequest::Get(url);
    request->SetDownloadFile(target.string());
    if (request->SendAndWait() != kiln::engine::WebResult::Success)
        throw std::runtime_error("single transfer failed: " + request->GetError());
    double seconds = Seconds(start);
    if (WebLoaderEX::GetExistingFileSize(target.string()) != kFileSize)
        throw std::runtime_error("single transfer incomplete");
    return seconds;
}

// Steps the loader the way a frame loop would (a step, then a short sleep) until it completes.
double MultiSegment(const std::string& url, const fs::path& target, int partMiB, int& parts) {
    auto start = Clock::now();
    WebLoaderEX loader;
    loader.cMMulFlag = partMiB;
    loader.SetDeviceInfo(50000, 8);  // the strongest tuning: up to 7 parts
    int completions = 0;
    bool ok = false;
    loader.LoadAssets(
        url, target.string(),
        [&](bool success) {
            ++completions;
            ok = success;
        },
        4096, 30, 0, false, 1);
    while (completions == 0) {
        loader.Step();
        if (loader.curStatus() != Core::WebLoadStatus::MulPartFile)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double seconds = Seconds(start);
    parts = loader.GetNumSegments();
    if (!ok || WebLoaderEX::GetExistingFileSize(target.string()) != kFileSize)
        throw std::runtime_error("multi-segment download failed");
    return seconds;
}

// Argument: MiB of file length per part (50, the shell's value, makes 3 parts of 200 MB; 25
// makes 7).
void BM_MultiSegmentVsSingle(benchmark::State& state) {
    BenchFiles& files = Files();
    const int partMiB = static_cast<int>(state.range(0));
    const fs::path single = files.downloads.File("single.bin");
    const fs::path multi = files.downloads.File("multi.bin");
    double singleTotal = 0;
    double multiTotal = 0;
    int parts = 0;
    for (auto _ : state) {
        double singleSeconds = SingleTransfer(files.url, single);
        double multiSeconds = MultiSegment(files.url, multi, partMiB, parts);
        state.SetIterationTime(multiSeconds);
        singleTotal += singleSeconds;
        multiTotal += multiSeconds;
        fs::remove(single);
        fs::remove(multi);
    }
    const double n = static_cast<double>(state.iterations());
    const double mb = static_cast<double>(kFileSize) / 1e6;
    state.counters["parts"] = parts;
    state.counters["single_MBps"] = mb * n / singleTotal;
    state.counters["multi_MBps"] = mb * n / multiTotal;
    state.counters["multi_over_single"] = multiTotal / singleTotal;
    state.SetBytesProcessed(static_cast<std::int64_t>(n) * kFileSize);
}

BENCHMARK(BM_MultiSegmentVsSingle)
    ->Arg(50)
    ->Arg(25)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
