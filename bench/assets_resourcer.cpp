// Instances taken and recycled through the resource facade: N gets a frame (10 to 4,000), then
// the N recycles, then one frame; reports the time per get. The goal: flat within 1.2x from 10
// to 4,000 gets a frame (compare ns_per_get across the runs).
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "assets/AssetConst.h"
#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "support/BundleBuilder.h"
#include "support/TempDir.h"

using Core::Utilities::Resourcer;

static void BM_ResourcerGetRecycle(benchmark::State& state) {
    const kiln::test::TempDir folder("kiln-bench-resourcer-");
    const auto& root = folder.Path();
    const auto stream = root / "pkg" / "streaming" / "and";
    std::filesystem::create_directories(stream / "effect");
    kiln::test::BundleBuilder b("effect/fire");
    b.Template("fire", nlohmann::json{{"name", "fire"}});
    b.WriteTo(stream / "effect" / "fire.kiln3d");
    {
        kiln::engine::Player player({(root / "pkg").string(), (root / "data").string()});
        AssetConst::localCacheURI = (root / "data" / "assets").string() + "/";
        AssetConst::localStreamURI = stream.string() + "/";
        Core::AssetMgr::useUpdate = true;
        const int perFrame = static_cast<int>(state.range(0));
        // About 400,000 gets a run whatever the rate, so every run measures the same work.
        const int frames = std::max(1, 400000 / perFrame);
        std::vector<kiln::engine::SceneObject*> taken(static_cast<size_t>(perFrame));
        // One warm-up frame fills the pool: the runs measure pooled gets and recycles.
        for (int i = 0; i < perFrame; ++i) taken[i] = Resourcer::Get("effect", "fire");
        for (int i = 0; i < perFrame; ++i) Resourcer::Recycle(taken[i]);
        // The gets and recycles are timed; the frame between them is counted apart, since at
        // 10 gets a frame its fixed cost would otherwise swamp the per-get time.
        using Clock = std::chrono::steady_clock;
        double frameSeconds = 0;
        for (auto _ : state) {
            double seconds = 0;
            for (int f = 0; f < frames; ++f) {
                const auto start = Clock::now();
                for (int i = 0; i < perFrame; ++i) taken[i] = Resourcer::Get("effect", "fire");
                for (int i = 0; i < perFrame; ++i) Resourcer::Recycle(taken[i]);
                const auto gotten = Clock::now();
                player.Step(1.0f / 30.0f);
                Core::AssetMgr::instance()->Step();
                Resourcer::Step();
                seconds += std::chrono::duration<double>(gotten - start).count();
                frameSeconds += std::chrono::duration<double>(Clock::now() - gotten).count();
            }
            state.SetIterationTime(seconds);
        }
        const double gets = static_cast<double>(state.iterations()) * perFrame * frames;
        state.SetItemsProcessed(static_cast<int64_t>(gets));
        state.counters["ns_per_get"] =
            benchmark::Counter(gets, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["frame_us"] = benchmark::Counter(
            frameSeconds * 1e6 / (static_cast<double>(state.iterations()) * frames));
        Resourcer::ClearCacheAll();
        Core::AssetMgr::instance()->Clear();
    }
}
BENCHMARK(BM_ResourcerGetRecycle)
    ->ArgName("gets_per_frame")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
