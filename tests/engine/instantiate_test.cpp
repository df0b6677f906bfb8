/*
 * Checks how Instantiator copies bundle templates, live scene objects and other assets, and which
 * calls may end a template's life. The bundles are built in memory, while the base fixture
 * supplies the player and registers the Stats component that the template names.
 */
#include <gtest/gtest.h>

#include "asset_test_fixture.h"
#include "engine/AssetBundle.h"
#include "engine/Instantiator.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "support/BundleBuilder.h"

namespace kiln::engine {
namespace {

using assettest::PlayerTest;
using assettest::Stats;
using kiln::test::BundleBuilder;
using kiln::test::LogCatcher;
using nlohmann::json;

class InstantiateTest : public PlayerTest {};

// The type must match the name under which the fixture registers Stats, and the field keys must
// match its registered fields.
const json kHero = {{"name", "Hero"},
                    {"position", {1, 2, 3}},
                    {"components",
                     {{{"type", "AssetTest.Stats"},
                       {"fields", {{"health", 42}, {"title", "knight"}, {"levels", {1, 2}}}}}}},
                    {"children", {{{"name", "Sword"}, {"active", false}}}}};

TEST_F(InstantiateTest, TemplateCopiesAreNamedCloneAndCarryTheirFields) {
    AssetBundle* bundle =
        AssetBundle::LoadFromMemory(BundleBuilder("hero").Template("Hero", kHero).Build());
    auto* tmpl = bundle->LoadAsset<ObjectTemplate>("Hero");
    ASSERT_NE(tmpl, nullptr);
    SceneObject* parent = SceneObject::Create("Parent");
    // Moving the parent makes the position check below telling: the template's position is applied
    // as a local one, so the child's x stays 1. Keeping the world position would give 1 - 10 = -9.
    parent->GetTransform()->SetLocalPosition({10, 0, 0});

    SceneObject* root = Instantiator::Instantiate(tmpl);
    SceneObject* child = Instantiator::Instantiate(tmpl, parent->GetTransform());
    for (SceneObject* copy : {root, child}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetName(), "Hero(Clone)");
        auto* stats = copy->GetComponent<Stats>();
        ASSERT_NE(stats, nullptr);
        EXPECT_EQ(stats->health, 42);
        EXPECT_EQ(stats->title, "knight");
        EXPECT_EQ(stats->levels, (std::vector<int>{1, 2}));
        EXPECT_EQ(stats->awakeCount, 1);
        ASSERT_EQ(copy->GetTransform()->Children().size(), 1u);
        SceneObject* sword = copy->GetTransform()->Children()[0]->GetSceneObject();
        EXPECT_EQ(sword->GetName(), "Sword");
        EXPECT_FALSE(sword->IsActiveSelf());
    }
    EXPECT_EQ(root->GetTransform()->GetParent(), nullptr);
    EXPECT_EQ(child->GetTransform()->GetParent(), parent->GetTransform());
    EXPECT_FLOAT_EQ(child->GetTransform()->GetLocalPosition().x, 1.0f);
}

TEST_F(InstantiateTest, SceneObjectCopiesAreDeepAndIndependent) {
    SceneObject* original = SceneObject::Create("Npc");
    auto* stats = original->AddComponent<Stats>();
    stats->health = 7;
    stats->levels = {3};
    SceneObject* copy = Instantiator::Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Npc(Clone)");
    auto* copied = copy->GetComponent<Stats>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, stats);
    EXPECT_EQ(copied->health, 7);
    // Growing the copy's list must leave the original at {3}; a shared list would show both
    // values.
    copied->levels.push_back(4);
    EXPECT_EQ(stats->levels, std::vector<int>{3});
    // A copy of a copy gets a second suffix, as the callers that strip it expect.
    EXPECT_EQ(Instantiator::Instantiate(copy)->GetName(), "Npc(Clone)(Clone)");
}

TEST_F(InstantiateTest, TemplatesRefuseDirectDestructionAndOtherAssetsCopy) {
    BundleBuilder b("hero");
    b.Template("Hero", kHero).Text("Note", "text");
    AssetBundle* bundle = AssetBundle::LoadFromMemory(b.Build());
    // The handle turns false once its object is gone, which a raw pointer could not show.
    auto tmpl = bundle->LoadAsset<ObjectTemplate>("Hero")->GetHandle<ObjectTemplate>();
    LogCatcher log;
    Object::DestroyImmediate(tmpl.Get());
    Object::Destroy(tmpl.Get());
    Resources::UnloadAsset(tmpl.Get());
    // Steps a frame so that a destruction that was only queued would have a chance to run before
    // the handle is tested.
    player.Step(0.02f);
    EXPECT_TRUE(tmpl);
    EXPECT_TRUE(log.Has(LogType::Error, "cannot be destroyed"));
    EXPECT_TRUE(log.Has(LogType::Error, "Resources:UnloadAsset()"));

    auto* note = bundle->LoadAsset<TextAsset>("Note");
    auto* copy = dynamic_cast<TextAsset*>(Instantiator::Instantiate(static_cast<Object*>(note)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Note(Clone)");
    EXPECT_EQ(copy->Text(), "text");
    // The cast gives the null pointer a type and so picks the template overload. A null source
    // yields a null copy.
    EXPECT_EQ(Instantiator::Instantiate(static_cast<const ObjectTemplate*>(nullptr)), nullptr);
    // Unloading with true does end the template's life, although the direct calls above were
    // refused.
    bundle->Unload(true);
    EXPECT_FALSE(tmpl);
    EXPECT_EQ(copy->Text(), "text");  // a copy belongs to no bundle
}

}  // namespace
}  // namespace kiln::engine
