// 1,000 instances taken and recycled through the resource facade per frame for 100 frames;
// reports the time per get.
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
        constexpr int kPerFrame = 1000;
        constexpr int kFrames = 100;
        std::vector<kiln::engine::SceneObject*> taken(kPerFrame);
        for (auto _ : state) {
            for (int f = 0; f < kFrames; ++f) {
                for (int i = 0; i < kPerFrame; ++i) taken[i] = Resourcer::Get("effect", "fire");
                for (int i = 0; i < kPerFrame; ++i) Resourcer::Recycle(taken[i]);
                player.Step(1.0f / 30.0f);
                Core::AssetMgr::instance()->Step();
                Resourcer::Step();
            }
        }
        state.SetItemsProcessed(state.iterations() * kPerFrame * kFrames);
        state.counters["ns_per_get"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * kPerFrame * kFrames,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        Core::AssetMgr::instance()->Clear();
    }
}
BENCHMARK(BM_ResourcerGetRecycle)->Unit(benchmark::kMillisecond)->Iterations(3);
