// The instance pool: reuse of recycled instances, pool bounds, the idle clear, asynchronous
// instances through the queues and cancelling.
#include "assetmgr_fixture.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "support/FixtureBundles.h"

using assettest::AssetsTest;
using Core::Utilities::Resourcer;
using kiln::engine::SceneObject;

namespace {
class InstancePoolTest : public AssetsTest {};
}  // namespace

TEST_F(InstancePoolTest, RecycledInstanceIsReusedLastPooledFirst) {
    Install("effect/fire", TemplateBundle("effect/fire", "fire_PC"));
    SceneObject* a = Resourcer::Get("Effect", "fire");
    SceneObject* b = Resourcer::Get("Effect", "fire");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetName(), "fire");  // "(Clone)" and "_PC" removed
    EXPECT_EQ(Mgr().FindInfo("effect/fire")->cite, 2);
    Resourcer::Recycle(a);
    Resourcer::Recycle(b);
    Resourcer::Recycle(b);  // twice: pooled once
    EXPECT_EQ(Resourcer::PooledCount("effect/fire"), 2u);
    EXPECT_EQ(Resourcer::Get("Effect", "fire"), b);
    EXPECT_EQ(Resourcer::Get("Effect", "fire"), a);
    EXPECT_EQ(Mgr().FindInfo("effect/fire")->cite, 2);
}

TEST_F(InstancePoolTest, RecycleWithoutPoolGivesTheReferenceBack) {
    // The template fixture bundle: "effect/fire" with template "fire".
    kiln::test::FixtureBundles::CopyTo(kiln::test::FixtureBundles::Template(),
                                       std::filesystem::path(stream) / "effect/fire.kiln3d");
    SceneObject* a = Resourcer::Get("effect", "fire");
    Resourcer::Recycle(a, false);
    EXPECT_FALSE(Resourcer::IsMapped(a));
    EXPECT_EQ(Mgr().FindInfo("effect/fire"), nullptr);
}

TEST_F(InstancePoolTest, OldestPoolGoesWhenTheKeyLimitIsReached) {
    Resourcer::maxNum = 2;
    for (int i = 0; i < 3; ++i) {
        const std::string p = "effect/e" + std::to_string(i);
        Install(p, TemplateBundle(p, "E"));
        Resourcer::Recycle(Resourcer::Get("effect", "e" + std::to_string(i)));
    }
    Resourcer::maxNum = 128;
    EXPECT_EQ(Resourcer::PoolKeys(), (std::vector<std::string>{"effect/e1", "effect/e2"}));
    EXPECT_EQ(Mgr().FindInfo("effect/e0"), nullptr);  // its reference went with its pool
}

TEST_F(InstancePoolTest, IdlePoolIsEmptiedAtTheNextCheck) {
    Install("effect/fire", TemplateBundle("effect/fire", "fire"));
    Resourcer::Recycle(Resourcer::Get("effect", "fire"));
    Resourcer::checkCacheFrame = 3;
    player->Step(181.0f);
    for (int i = 0; i < 3; ++i) Frame();
    Resourcer::checkCacheFrame = 300;
    EXPECT_TRUE(Resourcer::PoolKeys().empty());
    EXPECT_EQ(Mgr().FindInfo("effect/fire"), nullptr);
}

TEST_F(InstancePoolTest, AsyncInstanceComesThroughTheQueueAndCanBeCancelled) {
    Install("effect/fire", TemplateBundle("effect/fire", "fire"));
    auto* parent = SceneObject::Create("parent");
    SceneObject* got = nullptr;
    const int id = Resourcer::GetAsync("effect", "fire", parent->GetTransform(),
                                       [&](SceneObject* go) { got = go; });
    EXPECT_GT(id, 0);
    ASSERT_TRUE(FramesUntil([&] { return got != nullptr; }));
    EXPECT_EQ(got->GetTransform()->GetParent(), parent->GetTransform());
    EXPECT_TRUE(Resourcer::IsMapped(got));

    Resourcer::Recycle(got);
    SceneObject* again = nullptr;
    EXPECT_EQ(Resourcer::GetAsync("effect", "fire", [&](SceneObject* go) { again = go; }), -1);
    EXPECT_EQ(again, got);  // pooled: answered at once

    bool cancelled = false;
    const int other =
        Resourcer::GetAsync("effect", "fire", [&](SceneObject*) { cancelled = true; });
    Resourcer::RemoveAsync(other);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(Mgr().FindInfo("effect/fire")->cite, 1);  // only the instance in use holds one
}

TEST_F(InstancePoolTest, DelayedRecycleHappensOnceAfterItsTime) {
    Install("effect/fire", TemplateBundle("effect/fire", "fire"));
    SceneObject* a = Resourcer::Get("effect", "fire");
    Resourcer::RecycleDelay(a, 2.0f);
    Resourcer::RecycleDelay(a, 2.0f);
    EXPECT_EQ(Resourcer::DelayedCount(), 1u);
    Frame(1.0f);
    EXPECT_EQ(Resourcer::PooledCount("effect/fire"), 0u);
    Frame(1.0f);
    EXPECT_EQ(Resourcer::PooledCount("effect/fire"), 1u);
    EXPECT_EQ(Resourcer::DelayedCount(), 0u);
}
