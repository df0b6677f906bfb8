/*
 * Exercises scene loading from JSON files and from a scene bundle. SetUp registers two build
 * scenes, a listener that logs each load, and the bundle, so each test starts with three loadable
 * scenes. The tests compare immediate and stepped loads: a single load replaces the objects that
 * were not marked to be kept, an additive load leaves them, and asynchronous loads advance with
 * player steps and activate in the order they were requested.
 */
#include <gtest/gtest.h>

#include "asset_test_fixture.h"
#include "engine/AssetBundle.h"
#include "engine/Scenes.h"
#include "engine/StaticBatchingUtility.h"
#include "support/BundleBuilder.h"

namespace kiln::engine {
namespace {

using assettest::PlayerTest;
using kiln::test::BundleBuilder;
using kiln::test::LogCatcher;
using nlohmann::json;

class SceneLoadTest : public PlayerTest {
protected:
    void SetUp() override {
        Write("scenes/Loading.json", R"({"name": "Loading", "objects": [{"name": "Bar"}]})");
        Write("scenes/Hud.json", R"({"name": "Hud", "objects": [{"name": "HudRoot"}]})");
        // The position in this list is the build index: Loading is 0 and Hud is 1.
        Scenes::SetBuildScenes({"Loading", "Hud"});
        // Records each load as name:index:mode, where mode 0 is a single load and 1 an additive
        // one.
        Scenes::AddLoadedListener([this](const std::string& n, int i, LoadSceneMode m) {
            loaded.push_back(n + ":" + std::to_string(i) + ":" + std::to_string(int(m)));
        });
        BundleBuilder b("scenes/map01_a", true);
        b.Scene(json{
            {"name", "map01_a"},
            {"objects",
             json::array({{{"name", "Scene"}, {"children", json::array({{{"name", "Tree"}}})}}})}});
        // The bundle has to be loaded before its scene can be found by name, and it stays loaded
        // for the test.
        ASSERT_NE(AssetBundle::LoadFromMemory(b.Build()), nullptr);
    }
    std::vector<std::string> loaded;
};

TEST_F(SceneLoadTest, SingleLoadsDestroyWhatIsNotKeptAndAdditiveLoadsAdd) {
    ASSERT_TRUE(Scenes::LoadScene("Loading"));
    // Held as a handle because the single load below destroys the object.
    auto bar = Scenes::FindObject("Bar")->GetHandle<SceneObject>();
    SceneObject* kept = SceneObject::Create("Engine");
    kept->KeepAcrossLoads();
    ASSERT_TRUE(Scenes::LoadScene("Hud", LoadSceneMode::Additive));
    EXPECT_TRUE(bar);
    // Hud is loaded, but an additive load does not make it the active scene.
    EXPECT_EQ(Scenes::ActiveSceneName(), "Loading");
    EXPECT_EQ(Scenes::LoadedSceneNames(), (std::vector<std::string>{"Loading", "Hud"}));

    ASSERT_TRUE(Scenes::LoadScene("MAP01_A"));  // from the scene bundle, case ignored
    EXPECT_FALSE(bar);
    EXPECT_EQ(Scenes::FindObject("HudRoot"), nullptr);
    // The same object, not a copy: KeepAcrossLoads carried it through the single load that removed
    // Bar and HudRoot.
    EXPECT_EQ(Scenes::FindObject("Engine"), kept);
    EXPECT_NE(Scenes::FindObject("Tree"), nullptr);
    EXPECT_EQ(Scenes::ActiveSceneName(), "map01_a");
    // The scene comes from a bundle and has no place in the build list, so its index is -1.
    EXPECT_EQ(Scenes::ActiveSceneBuildIndex(), -1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Loading:0:0", "Hud:1:1", "map01_a:-1:0"}));

    StaticBatchingUtility::Combine(Scenes::FindObject("Scene"));
    ASSERT_EQ(StaticBatchingUtility::CombinedRoots().size(), 1u);
    EXPECT_EQ(StaticBatchingUtility::CombinedRoots()[0].rootName, "Scene");
    // The count includes the root itself: Scene and its child Tree make 2.
    EXPECT_EQ(StaticBatchingUtility::CombinedRoots()[0].objectCount, 2);
}

TEST_F(SceneLoadTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    Scenes::LoadScene("Loading");
    auto bar = Scenes::FindObject("Bar")->GetHandle<SceneObject>();
    auto op = Scenes::LoadSceneAsync("map01_a");
    ASSERT_NE(op, nullptr);
    // Set before the first step, so the load cannot activate before the hold applies.
    op->SetAllowSceneActivation(false);
    std::vector<float> progress;
    // Six steps are enough to reach the hold point; the samples must never go down on the way.
    for (int i = 0; i < 6; ++i) {
        player.Step(0.02f);
        progress.push_back(op->GetProgress());
    }
    EXPECT_FALSE(op->IsDone());
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(bar);  // nothing replaced while held
    EXPECT_EQ(Scenes::FindObject("Scene"), nullptr);

    op->SetAllowSceneActivation(true);
    // The loading part is already finished, so a single step is enough to activate the scene and
    // replace the old one.
    player.Step(0.02f);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->GetProgress(), 1.0f);
    EXPECT_FALSE(bar);
    EXPECT_NE(Scenes::FindObject("Scene"), nullptr);
    EXPECT_EQ(loaded.back(), "map01_a:-1:0");
}

TEST_F(SceneLoadTest, AsyncLoadsActivateInOrderAndAdditiveKeepsTheActiveScene) {
    Scenes::LoadScene("Loading");
    // Index 1 is Hud.
    auto first = Scenes::LoadSceneAsync(1, LoadSceneMode::Additive);
    auto second = Scenes::LoadSceneAsync("map01_a", LoadSceneMode::Additive);
    first->SetAllowSceneActivation(false);
    // Ten steps without finishing show that the second load is blocked by the first, although its
    // own activation was never held.
    ASSERT_TRUE(StepUntilDone(*second, 10) == false);  // waits behind the held first load
    first->SetAllowSceneActivation(true);
    ASSERT_TRUE(StepUntilDone(*second, 10));
    EXPECT_TRUE(first->IsDone());
    EXPECT_EQ(Scenes::ActiveSceneName(), "Loading");
    EXPECT_EQ(Scenes::LoadedSceneNames(), (std::vector<std::string>{"Loading", "Hud", "map01_a"}));
}

TEST_F(SceneLoadTest, UnknownScenesGiveNoOperationAndListenersCanLeave) {
    LogCatcher log;
    EXPECT_EQ(Scenes::LoadSceneAsync("Nowhere"), nullptr);
    // The build list has two entries, so 7 is out of range and is answered like an unknown name.
    EXPECT_EQ(Scenes::LoadSceneAsync(7), nullptr);
    EXPECT_EQ(Scenes::LoadSceneAsync("../Hud"), nullptr);
    EXPECT_FALSE(Scenes::LoadScene("Nowhere"));
    EXPECT_TRUE(log.Has(LogType::Error, "Scenes:LoadSceneAsync() scene \"Nowhere\""));

    int calls = 0;
    // This listener takes two arguments and leaves out the mode; the one in SetUp takes three.
    int id = Scenes::AddLoadedListener([&](const std::string&, int) { ++calls; });
    Scenes::LoadScene("Hud");
    Scenes::RemoveLoadedListener(id);
    // Loaded again after the listener was removed, so the count has to stay at 1.
    Scenes::LoadScene("Hud");
    EXPECT_EQ(calls, 1);
    // Once its bundle is unloaded a bundle scene is unknown again.
    AssetBundle::FindLoaded("scenes/map01_a")->Unload(false);
    EXPECT_EQ(Scenes::LoadSceneAsync("map01_a"), nullptr);
}

}  // namespace
}  // namespace kiln::engine
