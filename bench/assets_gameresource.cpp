// 10,000 asynchronous asset loads and 10,000 asynchronous spawns through the second resource
// system under the default 10 ms frame budget (each loader starts at most one request a frame).
// Reports the frames needed, the main-thread time per frame (and the part of it the resource
// driver's pass takes), and the time per item against a
// direct loop of built-in loads and instantiations (the overhead as a ratio).
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "assets/gameresource/AssetBundleManager.h"
#include "assets/gameresource/PathTool.h"
#include "assets/gameresource/ResourceDataManager.h"
#include "assets/gameresource/ResourceMainfest.h"
#include "assets/gameresource/ResourceManager.h"
#include "assets/gameresource/ResourcePoolManager.h"
#include "assets/gameresource/ResourceTimeControl.h"
#include "assets/gameresource/ResourceUpdater.h"
#include "engine/Instantiator.h"
#include "engine/ObjectTemplate.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "support/BundleBuilder.h"
#include "support/TempDir.h"

namespace {

// One count serves both kinds of request, so a run makes 10,000 loads and 10,000 spawns, 20,000
// requests in all.
constexpr int kItems = 10000;
using Clock = std::chrono::steady_clock;

std::string TextPath(int i) {
    return "bench/t" + std::to_string(i);
}
std::string TemplatePath(int i) {
    return "bench/o" + std::to_string(i);
}

// Runs with a Player alive, once before the requests and once after the timing, so that neither
// earlier state nor this run's leftovers carry over. A manager whose Existing() gives null is
// skipped.
void ResetSystem() {
    using namespace GameResource;
    if (auto* m = ResourcePoolManager::Existing()) m->UnInit();
    if (auto* m = ResourceDataManager::Existing()) m->UnInit();
    if (auto* m = AssetBundleManager::Existing()) m->UnInit();
    ResourceMainfest::Reset();
    ResourceTimeControl::Restore();
    CommonComponent::PathTool::Reset();
}

// Times the resource driver's pass: one callback registered before the managers', one after.
struct PassTimer {
    // Overwritten by each Begin, while the total below keeps growing over the frames of one run.
    Clock::time_point start;
    double seconds = 0;
    void Begin() { start = Clock::now(); }
    void End() { seconds += std::chrono::duration<double>(Clock::now() - start).count(); }
};

void BM_GameResourceAsyncLoadsAndSpawns(benchmark::State& state) {
    const kiln::test::TempDir folder("kiln-bench-gameresource-");
    const auto pkg = folder.Path() / "pkg";
    const auto data = folder.Path() / "data";
    std::filesystem::create_directories(pkg / "scenes");
    kiln::test::BundleBuilder resources("resources");
    for (int i = 0; i < kItems; ++i) {
        // The path used for loading leaves out the resources folder and the extension: for i = 7
        // the file is pkg/resources/bench/t7.txt and the load asks for "bench/t7". Templates share
        // one bundle instead of having a file each.
        folder.Write("pkg/resources/" + TextPath(i) + ".txt", "text " + std::to_string(i));
        resources.Template(TemplatePath(i), nlohmann::json{{"name", "o" + std::to_string(i)}});
    }
    // Written once, after the last template is added and before a Player opens the package.
    resources.WriteTo(pkg / "resources" / "resources.kiln3d");

    double frames = 0, asyncSeconds = 0, directSeconds = 0, passSeconds = 0;
    for (auto _ : state) {
        {
            // Declared first in its block, so the handles and the timer are destroyed before it,
            // and it is gone before the second Player opens the same folders.
            kiln::engine::Player player({pkg.string(), data.string()});
            ResetSystem();
            using GameResource::ResourceManager;
            std::vector<std::shared_ptr<GameResource::ResourceLoadHandle>> loads;
            std::vector<std::shared_ptr<GameResource::ResourceSpawnHandle>> spawns;
            // Reserving here keeps vector growth out of the timed request loop.
            loads.reserve(kItems);
            spawns.reserve(kItems);
            using GameResource::UpdaterDelegate;
            PassTimer timer;
            auto* driver = GameResource::ResourceUpdater::Instance();
            // Has to stay ahead of the request loop, with End registered behind it: side by side,
            // the two would not enclose callbacks added during the loop.
            driver->RegisterUpdater(UpdaterDelegate::Of<&PassTimer::Begin>(&timer));
            // The clock also covers queueing the requests, so ms_per_frame holds a share of that
            // cost besides the frames themselves.
            const auto start = Clock::now();
            for (int i = 0; i < kItems; ++i) {
                loads.push_back(ResourceManager::LoadAsync<kiln::engine::TextAsset>(TextPath(i)));
                spawns.push_back(ResourceManager::SpawnAsync(TemplatePath(i)));
            }
            driver->RegisterUpdater(UpdaterDelegate::Of<&PassTimer::End>(&timer));
            int run = 0;
            // The increment follows each Step, the last one included, so finishing in the first
            // Step counts as 1 frame. There is no frame limit: a handle that never becomes done
            // keeps this running.
            for (bool done = false; !done; ++run) {
                player.Step(1.0f / 60.0f);
                // The last two handles act as a cheap filter. The full scan runs only once both
                // are done, because earlier requests may still be pending; if it finds one,
                // another frame follows.
                done = loads.back()->isDone && spawns.back()->isDone;
                if (done)
                    for (int i = 0; i < kItems && done; ++i)
                        done = loads[i]->isDone && spawns[i]->isDone;
            }
            // Read before ResetSystem, so teardown is not counted.
            asyncSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            frames += run;
            passSeconds += timer.seconds;
            ResetSystem();
        }
        {
            kiln::engine::Player player({pkg.string(), data.string()});
            const auto start = Clock::now();
            for (int i = 0; i < kItems; ++i) {
                benchmark::DoNotOptimize(
                    kiln::engine::Resources::Load<kiln::engine::TextAsset>(TextPath(i)));
                // One pass does a text load, a template load and an instantiation, matching one
                // LoadAsync plus one SpawnAsync above.
                auto* tmpl =
                    kiln::engine::Resources::Load<kiln::engine::ObjectTemplate>(TemplatePath(i));
                benchmark::DoNotOptimize(kiln::engine::Instantiator::Instantiate(tmpl));
            }
            directSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frames"] = frames / n;
    // Both sums cover all iterations, so the iteration count cancels out and only the frames
    // divide.
    state.counters["ms_per_frame"] = asyncSeconds * 1e3 / frames;
    state.counters["pass_us_per_frame"] = passSeconds * 1e6 / frames;
    // An item is a load and spawn pair: 2 s for one iteration gives 200 us per item, although
    // 20,000 requests were made.
    state.counters["us_per_item_async"] = asyncSeconds * 1e6 / (n * kItems);
    state.counters["us_per_item_direct"] = directSeconds * 1e6 / (n * kItems);
    state.counters["overhead_ratio"] = asyncSeconds / directSeconds;
}

}  // namespace

// The time the library prints spans both halves and the Player setup; the counters separate them.
BENCHMARK(BM_GameResourceAsyncLoadsAndSpawns)->Unit(benchmark::kMillisecond)->Iterations(1);
