// Spawning and pools: reuse, the hidden roots, the least-recently-used trim, asynchronous spawns
// under the frame budget, and the facade's two clean-up sweeps.
#include <memory>
#include <vector>

#include "assets/gameresource/ResourceDataManager.h"
#include "assets/gameresource/ResourceManager.h"
#include "assets/gameresource/ResourcePoolManager.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/TextAsset.h"
#include "gameresource_fixture.h"
#include "support/LogCatcher.h"

using namespace GameResource;
using gameresourcetest::GameResourceTest;
using kiln::engine::Handle;
using kiln::engine::SceneObject;

namespace {

// Spends driven time when an instance wakes, so that instantiation overruns the frame budget.
class Burner : public kiln::engine::Component {
public:
    static inline gameresourcetest::DrivenClock* clock = nullptr;
    int ms = 0;

protected:
    void Awake() override {
        if (clock) clock->AdvanceMs(ms);
    }
};

class PoolTest : public GameResourceTest {
protected:
    void SetUp() override {
        GameResourceTest::SetUp();
        kiln::engine::ComponentRegistry::Register<Burner>("GameResourceTest.Burner")
            .Field("ms", &Burner::ms);
        Burner::clock = &clock;
        cube = AddTemplateBundle(1, "prefabs/cube", {{"name", "cube"}});
        ball = AddTemplateBundle(2, "prefabs/ball", {{"name", "ball"}});
    }
    void TearDown() override {
        Burner::clock = nullptr;
        GameResourceTest::TearDown();
    }
    static ResourcePoolManager& Pools() { return *ResourcePoolManager::Instance(); }
    static std::uint64_t OutOf(std::uint64_t hash) {
        const ResourcePool* p = Pools().FindPool(hash);
        return p ? p->RefCount() : ~0ULL;
    }
    static std::uint64_t RecordCount(std::uint64_t hash) {
        const ResourceData* r = ResourceDataManager::Instance()->Find(hash);
        return r ? r->RefCount() : ~0ULL;
    }
    std::uint64_t cube = 0, ball = 0;
};

TEST_F(PoolTest, DespawnedInstanceIsReusedDetachedToTheSceneRoot) {
    SceneObject* a = ResourceManager::Spawn("prefabs/cube");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), "cube");
    EXPECT_EQ(a->GetTransform()->GetParent(), nullptr);
    EXPECT_EQ(OutOf(cube), 1u);
    EXPECT_EQ(RecordCount(cube), 1u);  // the pool's template reference
    ResourceManager::Despawn(a, DespawnType::Inactive);
    EXPECT_EQ(Pools().IdleCount(), 1);
    EXPECT_EQ(a->GetTransform()->GetParent(), Pools().InactiveRoot());
    EXPECT_FALSE(a->IsActiveInHierarchy());
    EXPECT_EQ(ResourceManager::Spawn(cube), a);
    EXPECT_EQ(a->GetTransform()->GetParent(), nullptr);
    EXPECT_TRUE(a->IsActiveInHierarchy());
    EXPECT_EQ(Pools().IdleCount(), 0);
    EXPECT_EQ(RecordCount(cube), 1u);
}

TEST_F(PoolTest, HiddenRootsAreMadeOnceAndSurviveSceneLoads) {
    kiln::engine::Transform* inactive = Pools().InactiveRoot();
    kiln::engine::Transform* invisible = Pools().InvisibleRoot();
    ASSERT_TRUE(inactive && invisible);
    EXPECT_EQ(inactive->GetSceneObject()->GetName(), ResourcePoolManager::kInactiveRootName);
    EXPECT_EQ(invisible->GetSceneObject()->GetName(), ResourcePoolManager::kInvisibleRootName);
    EXPECT_FALSE(inactive->GetSceneObject()->IsActiveSelf());
    EXPECT_TRUE(invisible->GetSceneObject()->IsActiveSelf());
    EXPECT_EQ(invisible->GetPosition().y, -88888.0f);
    EXPECT_TRUE(inactive->GetSceneObject()->IsKeptAcrossLoads());
    EXPECT_TRUE(invisible->GetSceneObject()->IsKeptAcrossLoads());

    SceneObject* a = ResourceManager::Spawn(cube);
    ResourceManager::Despawn(a, DespawnType::Invisible);
    EXPECT_EQ(a->GetTransform()->GetParent(), invisible);
    EXPECT_TRUE(a->IsActiveInHierarchy());
    EXPECT_EQ(ResourceManager::Spawn(cube), a);
    EXPECT_EQ(a->GetTransform()->GetPosition().x, -6666.0f);  // stays far away until placed
}

TEST_F(PoolTest, DestroyDespawnCountsBackAndParksNothing) {
    SceneObject* a = ResourceManager::Spawn(cube);
    Handle<SceneObject> live = a->GetHandle<SceneObject>();
    ResourceManager::Despawn(a, DespawnType::Destroy);
    EXPECT_EQ(OutOf(cube), 0u);
    EXPECT_EQ(Pools().IdleCount(), 0);
    Frame();
    EXPECT_FALSE(live);
}

TEST_F(PoolTest, OldestParkedInstanceComesFirstAndStrangersAreDestroyed) {
    SceneObject* a = ResourceManager::Spawn(cube);
    SceneObject* b = ResourceManager::Spawn(cube);
    ResourceManager::Despawn(a, DespawnType::Inactive);
    ResourceManager::Despawn(b, DespawnType::Inactive);
    EXPECT_EQ(ResourceManager::Spawn(cube), a);
    SceneObject* stranger = SceneObject::Create("stranger");
    Handle<SceneObject> live = stranger->GetHandle<SceneObject>();
    ResourceManager::Despawn(stranger, DespawnType::Inactive);
    Frame();
    EXPECT_FALSE(live);
}

TEST_F(PoolTest, LeastRecentlyUsedPoolIsEmptiedPastTheIdleLimit) {
    const int limit = ResourceConfig::MAX_POOL_COUNT;
    std::vector<SceneObject*> cubes, balls;
    for (int i = 0; i < limit - 24; ++i) cubes.push_back(ResourceManager::Spawn(cube));
    for (int i = 0; i < 26; ++i) balls.push_back(ResourceManager::Spawn(ball));
    for (SceneObject* c : cubes) ResourceManager::Despawn(c, DespawnType::Inactive);
    for (int i = 0; i < 24; ++i) ResourceManager::Despawn(balls[i], DespawnType::Inactive);
    EXPECT_EQ(Pools().IdleCount(), limit);
    EXPECT_EQ(Pools().RecencyOrder(), (std::vector<std::uint64_t>{cube, ball}));
    ResourceManager::Despawn(balls[24], DespawnType::Inactive);  // at the limit: nothing trimmed
    EXPECT_EQ(Pools().IdleCount(), limit + 1);
    ResourceManager::Despawn(balls[25], DespawnType::Inactive);  // past it: the cube pool goes
    EXPECT_EQ(Pools().IdleCount(), 26);
    EXPECT_EQ(Pools().FindPool(cube)->GetObjectCount(), 0);
    EXPECT_EQ(Pools().RecencyOrder(), (std::vector<std::uint64_t>{ball}));
    Handle<SceneObject> first = cubes.front()->GetHandle<SceneObject>();
    Frame();
    EXPECT_FALSE(first);
}

TEST_F(PoolTest, AsyncSpawnMakesANewCopyEvenWithIdleInstances) {
    SceneObject* idle = ResourceManager::Spawn(cube);
    ResourceManager::Despawn(idle, DespawnType::Inactive);
    auto handle = ResourceManager::SpawnAsync(cube);
    ASSERT_TRUE(FramesUntil([&] { return handle->isDone; }));
    ASSERT_TRUE(handle->success);
    SceneObject* got = handle->instance();
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got, idle);
    EXPECT_EQ(handle->spawnID, got->GetInstanceID());
    EXPECT_EQ(Pools().FindPool(cube)->GetObjectCount(), 1);
    EXPECT_TRUE(Pools().IsOut(got));
    EXPECT_EQ(RecordCount(cube), 1u);  // the merged pool gave its template reference back
    EXPECT_EQ(OutOf(cube), 1u);
}

TEST_F(PoolTest, AsyncSpawnsOverrunningTheBudgetAreServedOverSeveralFrames) {
    const auto slow = AddTemplateBundle(
        3, "prefabs/slow",
        {{"name", "slow"},
         {"components", {{{"type", "GameResourceTest.Burner"}, {"fields", {{"ms", 4}}}}}}});
    std::vector<std::shared_ptr<ResourceSpawnHandle>> handles;
    for (int i = 0; i < 5; ++i) handles.push_back(ResourceManager::SpawnAsync(slow));
    auto doneCount = [&] {
        int n = 0;
        for (auto& h : handles) n += h->isDone;
        return n;
    };
    ASSERT_TRUE(FramesUntil([&] { return doneCount() > 0; }));
    // 4 ms a copy under 10 ms: three copies pass the budget (12 ms), the rest wait.
    EXPECT_EQ(doneCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(handles[i]->success);
        EXPECT_NE(handles[i]->spawnID, 0);
    }
    EXPECT_FALSE(handles[3]->isDone);
    Frame();
    EXPECT_EQ(doneCount(), 5);
    for (auto& h : handles) EXPECT_TRUE(Pools().IsOut(h->instance()));
}

TEST_F(PoolTest, AsyncSpawnOfAMissingTemplateDeliversNothing) {
    auto handle = ResourceManager::SpawnAsync("prefabs/none");
    ASSERT_TRUE(FramesUntil([&] { return handle->isDone; }));
    EXPECT_FALSE(handle->success);
    EXPECT_FALSE(handle->HasInstance());
    EXPECT_EQ(ResourceManager::Spawn("prefabs/none"), nullptr);
}

TEST_F(PoolTest, ClearedSpawnHandleReceivesNothing) {
    auto kept = ResourceManager::SpawnAsync(cube);
    auto dropped = ResourceManager::SpawnAsync(cube);
    dropped->Clear();
    ASSERT_TRUE(FramesUntil([&] { return kept->isDone; }));
    EXPECT_FALSE(dropped->isDone);
    EXPECT_FALSE(dropped->HasInstance());
    EXPECT_EQ(OutOf(cube), 1u);
    kept->Clear();  // after delivery: the instance is destroyed and counted back
    EXPECT_EQ(OutOf(cube), 0u);
}

TEST_F(PoolTest, TemplatePathHoldingAnotherKindIsATypeError) {
    dir.Write("pkg/resources/prefabs/note.txt", "not a template");
    ASSERT_NE(ResourceManager::Load<kiln::engine::TextAsset>("prefabs/note"), nullptr);
    const std::uint64_t note = ResourceManager::PathToHash("prefabs/note");
    kiln::test::LogCatcher logs;
    EXPECT_EQ(ResourceManager::Spawn(note), nullptr);
    EXPECT_TRUE(logs.Has("type error"));
    EXPECT_EQ(RecordCount(note), 1u);  // only the text load's own reference
    EXPECT_EQ(Pools().FindPool(note), nullptr);
}

TEST_F(PoolTest, LightSweepRunsOverPoolsThenRecordsThenBundles) {
    SceneObject* idleCube = ResourceManager::Spawn(cube);
    SceneObject* outBall = ResourceManager::Spawn(ball);
    ResourceManager::Despawn(idleCube, DespawnType::Inactive);
    Handle<SceneObject> idle = idleCube->GetHandle<SceneObject>();
    ResourceManager::UnloadUnusedAssets();
    // The cube pool had nothing out: cleared, its record released and swept, its bundle gone.
    EXPECT_EQ(Pools().FindPool(cube), nullptr);
    EXPECT_EQ(ResourceDataManager::Instance()->Find(cube), nullptr);
    EXPECT_EQ(Bundles().Find(1), nullptr);
    // The ball is out: its pool, record and bundle stay.
    EXPECT_NE(Pools().FindPool(ball), nullptr);
    EXPECT_EQ(RecordCount(ball), 1u);
    EXPECT_NE(Bundles().Find(2), nullptr);
    Frame();
    EXPECT_FALSE(idle);
    EXPECT_TRUE(outBall->IsActiveInHierarchy());
}

TEST_F(PoolTest, FullSweepClearsEveryPoolAndOutInstancesDieWhenDespawned) {
    SceneObject* idleCube = ResourceManager::Spawn(cube);
    SceneObject* outBall = ResourceManager::Spawn(ball);
    ResourceManager::Despawn(idleCube, DespawnType::Inactive);
    Handle<SceneObject> idle = idleCube->GetHandle<SceneObject>();
    Handle<SceneObject> out = outBall->GetHandle<SceneObject>();
    ResourceManager::ClearAssets();
    EXPECT_EQ(Pools().FindPool(ball), nullptr);
    EXPECT_EQ(ResourceDataManager::Instance()->RecordCount(), 0u);
    EXPECT_EQ(Bundles().RecordCount(), 0u);
    EXPECT_EQ(Pools().IdleCount(), 0);
    Frame();
    EXPECT_FALSE(idle);
    ASSERT_TRUE(out);  // out instances survive the sweep
    ResourceManager::Despawn(outBall, DespawnType::Inactive);
    Frame();
    EXPECT_FALSE(out);
}

TEST_F(PoolTest, OutsidePlayModeSpawnsArePlainCopies) {
    dir.Write("pkg/resources/readme.txt", "x");  // the built-in folder exists
    kiln::test::BundleBuilder b("resources");
    b.Template("prefabs/lamp", {{"name", "lamp"}});
    b.WriteTo(pkg / "resources" / "resources.kiln3d");
    kiln::engine::Application::SetPlaying(false);
    auto handle = ResourceManager::SpawnAsync("prefabs/lamp");
    EXPECT_TRUE(handle->isDone);
    EXPECT_EQ(handle->progress, 1.0f);
    EXPECT_FALSE(handle->success);
    SceneObject* lamp = handle->instance();
    ASSERT_NE(lamp, nullptr);
    Handle<SceneObject> live = lamp->GetHandle<SceneObject>();
    ResourceManager::Despawn(lamp, DespawnType::Inactive);
    EXPECT_FALSE(live);  // destroyed at once
    EXPECT_EQ(ResourcePoolManager::Existing(), nullptr);
    kiln::engine::Application::SetPlaying(true);
}

}  // namespace
