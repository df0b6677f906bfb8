// The multi-segment download measured side by side with Debian's curl and aria2c on the same
// loopback nginx, run by run (each iteration times both, so they see the same machine load):
//
// - Plain loopback, 200 MB: the shell's loader (its own arguments: 4 KiB buffer, load gap 30,
//   write sleep 10) with 3 parts against one curl transfer. "unpaced" steps the loader as fast
//   as it returns; "paced30" steps it at 30 frames a second, one 10 MiB merge chunk a step, as
//   the shell's frame loop does. Counter speed_vs_curl = curl time / loader time (goal for
//   unpaced: at least 0.8).
// - Rate-limited loopback ("/limited/", 25 MiB/s per connection, as content delivery networks
//   limit a connection), 100 MB: the loader with 3 and 7 parts against aria2c with as many
//   connections. Counter speed_vs_aria2c = aria2c time / loader time (goal: at least 1).
//
// The files live in nginx's temporary document root, made at the first run and removed with the
// server at exit; downloads go to a temporary folder on the same file system.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/NginxServer.h"
#include "support/TempDir.h"
#include "update/WebLoaderEX.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Core::WebLoaderEX;

constexpr std::int64_t kPlainSize = 200 * 1000 * 1000;
constexpr std::int64_t kLimitedSize = 100 * 1000 * 1000;
constexpr std::int64_t kMiB = 1024 * 1024;

std::string Content(std::int64_t size) {
    std::string content(static_cast<std::size_t>(size), '\0');
    std::uint64_t x = 88172645463325252ull;
    for (std::size_t i = 0; i + 8 <= content.size(); i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        for (int b = 0; b < 8; ++b) content[i + b] = static_cast<char>(x >> (8 * b));
    }
    return content;
}

struct BenchFiles {
    kiln::test::NginxServer nginx;
    kiln::test::TempDir downloads{"kiln-bench-dl-"};
    std::string plainUrl;
    std::string limitedUrl;

    BenchFiles() {
        nginx.WriteFile("big.bin", Content(kPlainSize));
        nginx.WriteFile("limited/big.bin", Content(kLimitedSize));
        plainUrl = nginx.Url("/big.bin");
        limitedUrl = nginx.Url("/limited/big.bin");
    }
    fs::path Target(const char* name) const { return downloads.File(name); }
};

BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void CheckSize(const fs::path& file, std::int64_t size, const char* who) {
    if (WebLoaderEX::GetExistingFileSize(file.string()) != size)
        throw std::runtime_error(std::string(who) + " download incomplete");
    fs::remove(file);
}

double Run(const std::string& command) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
    return Seconds(start);
}

double Curl(const std::string& url, const fs::path& target, std::int64_t size) {
    const double seconds = Run("curl -s -f -o '" + target.string() + "' '" + url + "'");
    CheckSize(target, size, "curl");
    return seconds;
}

double Aria2c(const std::string& url, const fs::path& target, std::int64_t size, int parts) {
    const std::string n = std::to_string(parts);
    const double seconds = Run(
        "aria2c -q -x " + n + " -s " + n + " -k 1M --file-allocation=none " +
        "--allow-overwrite=true --auto-file-renaming=false --console-log-level=error -d '" +
        target.parent_path().string() + "' -o '" + target.filename().string() + "' '" + url + "'");
    CheckSize(target, size, "aria2c");
    return seconds;
}

// The shell's loader with `parts` parts, stepped unpaced or at 30 frames a second.
double Loader(const std::string& url, const fs::path& target, std::int64_t size, int parts,
              bool paced, int& madeParts, double& mergeSeconds) {
    const auto start = Clock::now();
    WebLoaderEX loader;
    loader.cMMulFlag = static_cast<std::int32_t>((size / kMiB) / parts);
    loader.SetDeviceInfo(50000, 8);  // the strongest tuning: up to 7 parts
    int completions = 0;
    bool ok = false;
    loader.LoadAssets(
        url, target.string(),
        [&](bool success) {
            ++completions;
            ok = success;
        },
        4096, 30, 10, false, 1);
    const auto frame = std::chrono::microseconds(1000000 / 30);
    auto next = Clock::now();
    double mergeStart = -1;
    while (completions == 0) {
        if (mergeStart < 0 && loader.curStatus() == Core::WebLoadStatus::MulPartFile)
            mergeStart = Seconds(start);
        loader.Step();
        if (paced) {
            next += frame;
            std::this_thread::sleep_until(next);
        } else {
            std::this_thread::yield();
        }
    }
    const double seconds = Seconds(start);
    mergeSeconds = mergeStart < 0 ? 0 : seconds - mergeStart;
    madeParts = loader.GetNumSegments();
    if (!ok) throw std::runtime_error("loader download failed");
    CheckSize(target, size, "loader");
    return seconds;
}

// Plain loopback: arguments parts, paced (0 or 1).
void BM_PlainLoopback_LoaderVsCurl(benchmark::State& state) {
    BenchFiles& files = Files();
    const int parts = static_cast<int>(state.range(0));
    const bool paced = state.range(1) != 0;
    double curlTotal = 0, loaderTotal = 0, mergeTotal = 0;
    int made = 0;
    for (auto _ : state) {
        curlTotal += Curl(files.plainUrl, files.Target("curl.bin"), kPlainSize);
        double merge = 0;
        const double seconds = Loader(files.plainUrl, files.Target("loader.bin"), kPlainSize, parts,
                                      paced, made, merge);
        loaderTotal += seconds;
        mergeTotal += merge;
        state.SetIterationTime(seconds);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["parts"] = made;
    state.counters["curl_s"] = curlTotal / n;
    state.counters["loader_s"] = loaderTotal / n;
    state.counters["merge_s"] = mergeTotal / n;  // of loader_s: the steps after the last part
    state.counters["speed_vs_curl"] = curlTotal / loaderTotal;
    state.SetBytesProcessed(static_cast<std::int64_t>(n) * kPlainSize);
}

// Rate-limited loopback: argument parts (aria2c gets as many connections).
void BM_RateLimited_LoaderVsAria2c(benchmark::State& state) {
    BenchFiles& files = Files();
    const int parts = static_cast<int>(state.range(0));
    double ariaTotal = 0, loaderTotal = 0;
    int made = 0;
    for (auto _ : state) {
        ariaTotal += Aria2c(files.limitedUrl, files.Target("aria.bin"), kLimitedSize, parts);
        double merge = 0;
        const double seconds = Loader(files.limitedUrl, files.Target("loader.bin"), kLimitedSize,
                                      parts, false, made, merge);
        loaderTotal += seconds;
        state.SetIterationTime(seconds);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["parts"] = made;
    state.counters["aria2c_s"] = ariaTotal / n;
    state.counters["loader_s"] = loaderTotal / n;
    state.counters["speed_vs_aria2c"] = ariaTotal / loaderTotal;
    state.SetBytesProcessed(static_cast<std::int64_t>(n) * kLimitedSize);
}

// One curl transfer on the rate-limited server: what a single connection gets there.
void BM_RateLimited_Curl(benchmark::State& state) {
    BenchFiles& files = Files();
    for (auto _ : state)
        state.SetIterationTime(Curl(files.limitedUrl, files.Target("curl.bin"), kLimitedSize));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kLimitedSize);
}

}  // namespace

BENCHMARK(BM_PlainLoopback_LoaderVsCurl)
    ->ArgNames({"parts", "paced30"})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RateLimited_LoaderVsAria2c)
    ->ArgName("parts")
    ->Arg(3)
    ->Arg(7)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RateLimited_Curl)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
