// First-run unpacking of the installed streaming files into the download cache (the copy by
// file:// web requests that desktop editions use), against a plain file copy of the same files.
//   PlainCopy        - std::filesystem::copy_file of every file into a fresh folder;
//   FirstRunUnpaced  - the unpacker stepped in a frame loop without pause, as fast as it goes;
//                      "longest_step_ms" is the longest main-thread Update;
//   FirstRunRatio    - both back to back in each iteration; "vs_copy" is the copy's time divided
//                      by the unpacker's (the goal: at least 0.9);
//   FirstRun30fps    - the frame loop paced at 30 frames a second; "files_per_frame" is the file
//                      count divided by the frames it took, with the longest step.
// Input: 400 files of 250 KB, 100 MB in all, generated in a temporary folder removed at exit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "assets/AssetConst.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "update/DecodeAppKiln.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 400;
constexpr std::size_t kFileSize = 250000;

struct Fixture {
    fs::path root;
    std::vector<std::string> files;
    std::int64_t totalBytes = 0;
    std::unique_ptr<kiln::engine::Player> player;

    Fixture() {
        kiln::engine::Log::SetConsoleSink(false);
        root = fs::temp_directory_path() /
               ("kiln-bench-firstrun-" + std::to_string(std::random_device{}()));
        std::mt19937 rng(7);
        std::string body(kFileSize, '\0');
        for (int f = 0; f < kFiles; ++f) {
            for (auto& c : body) c = static_cast<char>(rng());
            const std::string rel =
                "folder" + std::to_string(f % 10) + "/file" + std::to_string(f) + ".kiln3d";
            const fs::path file = root / "stream" / rel;
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary)
                .write(body.data(), static_cast<std::streamsize>(body.size()));
            files.push_back(rel);
            totalBytes += static_cast<std::int64_t>(body.size());
        }
        player = std::make_unique<kiln::engine::Player>();
        AssetConst::localStreamURI = (root / "stream").string() + "/";
        AssetConst::www_localStreamURI = AssetConst::localStreamURI;
    }
    ~Fixture() {
        player.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void PlainCopy(const Fixture& data, const fs::path& out) {
    for (const auto& rel : data.files) {
        fs::create_directories((out / rel).parent_path());
        fs::copy_file(data.root / "stream" / rel, out / rel, fs::copy_options::overwrite_existing);
    }
}

struct RunResult {
    double seconds = 0;
    double longestStep = 0;
    int frames = 0;
    bool ok = false;
};

// Runs the unpacker into `out` in a frame loop; `frame` > 0 paces the loop to that length.
RunResult Unpack(Fixture& data, const fs::path& out, std::chrono::duration<double> frame) {
    using Clock = std::chrono::steady_clock;
    AssetConst::localCacheURI = out.string() + "/";
    Core::DecodeAppKiln app;
    RunResult result;
    bool failed = false;
    const auto start = Clock::now();
    app.Start(data.files, nullptr, nullptr,
              [&](Core::VersionMgr::ErrorType, const std::string&) { failed = true; });
    while (!app.IsEnd()) {
        const auto t0 = Clock::now();
        data.player->Step(0.0f);
        app.Update();
        const auto t1 = Clock::now();
        result.longestStep =
            std::max(result.longestStep, std::chrono::duration<double>(t1 - t0).count());
        ++result.frames;
        if (frame.count() > 0) std::this_thread::sleep_until(t0 + frame);
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.ok = !failed;
    return result;
}

void BM_PlainCopy(benchmark::State& state) {
    Fixture& data = Data();
    const fs::path out = data.root / "out-copy";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        PlainCopy(data, out);
    }
    state.SetBytesProcessed(state.iterations() * data.totalBytes);
    fs::remove_all(out);
}

void BM_FirstRunUnpaced(benchmark::State& state) {
    Fixture& data = Data();
    const fs::path out = data.root / "out-unpack";
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        const RunResult r = Unpack(data, out, std::chrono::duration<double>(0));
        if (!r.ok) state.SkipWithError("unpacking failed");
        longest = std::max(longest, r.longestStep);
    }
    state.SetBytesProcessed(state.iterations() * data.totalBytes);
    state.counters["longest_step_ms"] = longest * 1000;
    fs::remove_all(out);
}

void BM_FirstRunRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Fixture& data = Data();
    const fs::path copyOut = data.root / "out-ratio-copy";
    const fs::path unpackOut = data.root / "out-ratio-unpack";
    double copy = 0, unpack = 0, longest = 0;
    for (auto _ : state) {
        fs::remove_all(copyOut);
        fs::remove_all(unpackOut);
        const auto t0 = Clock::now();
        PlainCopy(data, copyOut);
        const double c = std::chrono::duration<double>(Clock::now() - t0).count();
        const RunResult r = Unpack(data, unpackOut, std::chrono::duration<double>(0));
        if (!r.ok) state.SkipWithError("unpacking failed");
        copy += c;
        unpack += r.seconds;
        longest = std::max(longest, r.longestStep);
        state.SetIterationTime(r.seconds);
    }
    state.SetBytesProcessed(state.iterations() * data.totalBytes);
    state.counters["vs_copy"] = unpack > 0 ? copy / unpack : 0;
    state.counters["longest_step_ms"] = longest * 1000;
    fs::remove_all(copyOut);
    fs::remove_all(unpackOut);
}

void BM_FirstRun30fps(benchmark::State& state) {
    Fixture& data = Data();
    const fs::path out = data.root / "out-30fps";
    RunResult last;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        last = Unpack(data, out, std::chrono::duration<double>(1.0 / 30));
        if (!last.ok) state.SkipWithError("unpacking failed");
    }
    state.SetBytesProcessed(state.iterations() * data.totalBytes);
    state.counters["frames"] = last.frames;
    state.counters["files_per_frame"] =
        last.frames > 0 ? static_cast<double>(kFiles) / last.frames : 0;
    state.counters["longest_step_ms"] = last.longestStep * 1000;
    fs::remove_all(out);
}

}  // namespace

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FirstRunUnpaced)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FirstRunRatio)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_FirstRun30fps)->Unit(benchmark::kMillisecond)->Iterations(1);
