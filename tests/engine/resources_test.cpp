/*
 * Runs Resources against a temporary mix of one bundle and loose files. SetUp writes both before
 * each test, with one name present in both places so that the lookup order shows. The tests then
 * follow an asset from its path to a typed object, through refused paths and loads that finish in
 * a later frame, to unloading and being read again.
 */
#include <gtest/gtest.h>

#include "asset_test_fixture.h"
#include "engine/GC.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"
#include "support/BundleBuilder.h"

namespace kiln::engine {
namespace {

using assettest::PlayerTest;
using kiln::test::BundleBuilder;
using kiln::test::LogCatcher;
using nlohmann::json;

class ResourcesTest : public PlayerTest {
protected:
    void SetUp() override {
        BundleBuilder b("resources");
        b.Text("MAIN/config", "from the bundle")
            .Template("Prefabs/Others/Light", {{"name", "Light"}});
        Write("resources/resources.kiln3d", b.Build());
        Write("resources/MAIN/notes.txt", "plain text file");
        // Same path as the bundle's text, so a load that returns this content has searched in the
        // wrong order.
        Write("resources/MAIN/config.txt", "shadowed by the bundle");
        Write("resources/ui/icon.png", BundleBuilder::MakePng(4, 4));
    }
};

TEST_F(ResourcesTest, LoadsFromTheBundleThenPlainFilesByPathAndKind) {
    // Case does not matter in the path, and no extension is given.
    auto* config = Resources::Load<TextAsset>("main/CONFIG");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->Text(), "from the bundle");
    // The same pointer comes back for another spelling of the path, so a loaded asset is reused.
    EXPECT_EQ(Resources::Load("MAIN/config"), config);
    EXPECT_EQ(Resources::Load<TextAsset>("MAIN/notes")->Text(), "plain text file");
    auto* icon = Resources::Load<Texture2D>("ui/icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Width(), 4);
    EXPECT_NE(icon->GetPixels(), nullptr);
    EXPECT_NE(Resources::Load<ObjectTemplate>("Prefabs/Others/Light"), nullptr);
    EXPECT_EQ(Resources::Load("MAIN/none"), nullptr);
    // The path exists but holds a texture; asking for text gives null, not an asset of the wrong
    // kind.
    EXPECT_EQ(Resources::Load("ui/icon", AssetKind::Text), nullptr);
}

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheFolder) {
    // A real file just above the resources folder, so a null for "../secret" cannot be explained
    // by a missing target.
    Write("secret.txt", "outside");
    LogCatcher log;
    for (const char* bad : {"../secret", "/etc/passwd", "MAIN/../../secret", "a\\b", "", "a//b"})
        EXPECT_EQ(Resources::Load(bad), nullptr) << bad;
    EXPECT_TRUE(log.Has(LogType::Error, "Resources:Load() refused path"));
}

TEST_F(ResourcesTest, AsyncLoadsFinishInALaterFrame) {
    auto request = Resources::LoadAsync("MAIN/notes", AssetKind::Text, 2);
    auto missing = Resources::LoadAsync("MAIN/none", AssetKind::Text);
    // Even a small local file is not delivered inside the call; one player step has to pass first.
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->GetProgress(), 0.0f);
    player.Step(0.02f);
    ASSERT_TRUE(request->IsDone());
    ASSERT_NE(request->GetAsset(), nullptr);
    EXPECT_EQ(static_cast<TextAsset*>(request->GetAsset())->Text(), "plain text file");
    // A missing asset still completes its request, so callers must check GetAsset as well as
    // IsDone.
    EXPECT_TRUE(missing->IsDone());
    EXPECT_EQ(missing->GetAsset(), nullptr);
}

TEST_F(ResourcesTest, UnloadsAssetsAndCountsSweepsAndCollections) {
    auto notes = Resources::Load<TextAsset>("MAIN/notes")->GetHandle<TextAsset>();
    Resources::UnloadAsset(notes.Get());
    EXPECT_FALSE(notes);
    EXPECT_NE(Resources::Load("MAIN/notes"), nullptr);  // loaded again from the file

    auto* icon = Resources::Load<Texture2D>("ui/icon");
    // Decodes the pixels so that the sweep below has something to drop.
    icon->GetPixels();
    EXPECT_EQ(Resources::UnloadUnusedAssetsCount(), 0);
    auto op = Resources::UnloadUnusedAssets();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(Resources::UnloadUnusedAssetsCount(), 1);
    // The sweep drops the decoded pixels but keeps the texture object, so the icon pointer is
    // still usable.
    EXPECT_FALSE(icon->HasDecodedPixels());
    EXPECT_NE(icon->GetPixels(), nullptr);  // decoded again on demand
    int before = GC::CollectionCount();
    GC::Collect();
    EXPECT_EQ(GC::CollectionCount(), before + 1);
}

}  // namespace
}  // namespace kiln::engine
