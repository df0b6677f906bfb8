// The level switch through "Loading" with the activation held until 0.9.
#include <fstream>

#include "assetmgr_fixture.h"
#include "assets/SceneLoader.h"
#include "engine/SceneObject.h"
#include "engine/Scenes.h"
#include "support/FixtureBundles.h"

using assettest::AssetsTest;
using kiln::engine::SceneObject;

namespace {

class SceneLoaderTest : public AssetsTest {
public:
    void SetUp() override {
        AssetsTest::SetUp();
        InstallLevelMap01();
        loader = SceneObject::Create("loader")->AddComponent<SceneLoader>();
    }
    SceneLoader* loader = nullptr;
};

}  // namespace

TEST_F(SceneLoaderTest, LevelSwitchRunsThroughLoadingWithHeldActivation) {
    std::vector<float> progress;
    std::vector<int> calls;
    loader->GotoScene(
        "map01_a", [&](int id) { calls.push_back(id); }, [&](float p) { progress.push_back(p); },
        42);
    bool sawLoading = false;
    int heldFrames = 0;      // frames of the scene load before it reached its 0.9 mark
    bool activated = false;  // the level's objects exist
    ASSERT_TRUE(FramesUntil([&] {
        const std::string active = kiln::engine::Scenes::ActiveSceneName();
        sawLoading = sawLoading || active == "Loading";
        const bool levelObjects = kiln::engine::Scenes::FindObject("Scene") != nullptr;
        const float last = progress.empty() ? 0.0f : progress.back();
        if (last < 1.0f) {
            // Until the load reports its 0.9 mark (shown as 1) the level must not activate:
            // "Loading" stays the active scene and the level's objects do not exist yet.
            SCOPED_TRACE("progress " + std::to_string(last));
            if (last > 0.5f) {
                ++heldFrames;
                EXPECT_EQ(active, "Loading");
            }
            EXPECT_FALSE(levelObjects);
        }
        activated = activated || levelObjects;
        return !calls.empty();
    }));
    EXPECT_TRUE(sawLoading);
    EXPECT_GE(heldFrames, 10);  // the bar climbed over many frames while activation was held
    EXPECT_TRUE(activated);
    EXPECT_NE(kiln::engine::Scenes::FindObject("Scene"), nullptr);
    EXPECT_EQ(kiln::engine::Scenes::FindObject("Spinner"), nullptr);
    EXPECT_EQ(calls, std::vector<int>{42});
    EXPECT_EQ(kiln::engine::Scenes::ActiveSceneName(), "map01_a");
    ASSERT_GE(progress.size(), 2u);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    for (size_t i = 0; i + 1 < progress.size(); ++i) EXPECT_LE(progress[i], 0.945f + 1e-4f);
    // Bundle files are unloaded after the activation; the records stay until the next switch.
    EXPECT_EQ(Mgr().GetSceneLevel(), "scenes/map01_a");
    ASSERT_NE(Mgr().FindInfo("scenes/map01_a"), nullptr);
    EXPECT_EQ(Mgr().GetAssetsAB("scenes/map01_a"), nullptr);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SceneLoaderTest, UnknownLevelReportsFailureInsteadOfHanging) {
    bool completed = false;
    std::string failed;
    loader->GotoScene(
        "nowhere", [&](int) { completed = true; }, nullptr, 1,
        [&](const std::string& name) { failed = name; });
    ASSERT_TRUE(FramesUntil([&] { return !failed.empty(); }));
    EXPECT_EQ(failed, "nowhere");
    EXPECT_FALSE(completed);
    EXPECT_FALSE(loader->IsSwitching());
}

TEST_F(SceneLoaderTest, SecondLoaderRemovesItself) {
    auto* second = SceneObject::Create("other")->AddComponent<SceneLoader>();
    auto h = second->GetHandle<SceneLoader>();
    Frame();
    EXPECT_EQ(h.Get(), nullptr);
    EXPECT_EQ(SceneLoader::instance(), loader);
}
