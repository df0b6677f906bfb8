#include <gtest/gtest.h>

#include "asset_test_fixture.h"
#include "engine/AssetBundle.h"
#include "engine/Material.h"
#include "engine/ObjectTemplate.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"
#include "support/BundleBuilder.h"

namespace kiln::engine {
namespace {

using assettest::PlayerTest;
using kiln::test::BundleBuilder;
using kiln::test::LogCatcher;
using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

Bytes FireBundle(const std::string& identity = "effect/fire") {
    BundleBuilder b(identity);
    b.Text("Readme", "hello fire")
        .Text("Other", "second")
        .Texture("FireTex", BundleBuilder::MakePng(3, 2))
        .Template("Fire", json{{"name", "Fire"}});
    MaterialRecord mat;
    mat.name = "FireMat";
    mat.shader = "Effects/Additive";
    mat.floats["_Alpha"] = 0.5f;
    EXPECT_TRUE(b.Writer().AddMaterial(mat));
    return b.Build();
}

class AssetBundleTest : public PlayerTest {};

TEST_F(AssetBundleTest, LoadsAssetsOfEachKindOnceAndDecodesPixelsOnDemand) {
    AssetBundle* bundle = AssetBundle::LoadFromFile(Write("fire.kiln3d", FireBundle()));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->Identity(), "effect/fire");
    EXPECT_EQ(bundle->GetAllAssetNames().size(), 5u);
    EXPECT_TRUE(bundle->Contains("readme"));

    auto* text = bundle->LoadAsset<TextAsset>("README");  // names ignore ASCII case
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "hello fire");
    EXPECT_EQ(text->BundleId(), bundle->GetInstanceID());
    EXPECT_EQ(bundle->LoadAsset("Readme", AssetKind::Text), text);  // the same object again
    EXPECT_EQ(bundle->LoadAsset("Readme", AssetKind::Texture2D), nullptr);

    auto* tex = bundle->LoadAsset<Texture2D>("FireTex");
    ASSERT_NE(tex, nullptr);
    EXPECT_FALSE(tex->HasDecodedPixels());
    const TexturePixels* px = tex->GetPixels();
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px->width, 3);
    EXPECT_EQ(px->rgba[4 * 2 + 0], 32);  // pixel (2, 0) red = 2 * 16
    EXPECT_TRUE(tex->HasDecodedPixels());

    auto* mat = bundle->LoadAsset<Material>("FireMat");
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->ShaderName(), "Effects/Additive");
    EXPECT_FLOAT_EQ(mat->GetFloat("_Alpha"), 0.5f);
    EXPECT_EQ(bundle->LoadAllAssets(AssetKind::Text).size(), 2u);
}

TEST_F(AssetBundleTest, AsyncBundleAndAssetLoadsFinishInLaterFramesWithProgress) {
    auto request = AssetBundle::LoadFromFileAsync(Write("fire.kiln3d", FireBundle()));
    ASSERT_NE(request, nullptr);
    EXPECT_FALSE(request->IsDone());
    EXPECT_LT(request->GetProgress(), 1.0f);
    ASSERT_TRUE(StepUntilDone(*request));
    EXPECT_FLOAT_EQ(request->GetProgress(), 1.0f);
    AssetBundle* bundle = request->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);

    auto low = bundle->LoadAssetAsync("Other", AssetKind::Text, 0);
    auto high = bundle->LoadAssetAsync("Readme", AssetKind::Text, 5);
    auto missing = bundle->LoadAssetAsync("Nothing", AssetKind::Text);
    auto all = bundle->LoadAllAssetsAsync(AssetKind::Text);
    EXPECT_FALSE(high->IsDone());
    EXPECT_EQ(high->GetAsset(), nullptr);
    player.Step(0.02f);
    for (auto* r : {low.get(), high.get(), missing.get(), all.get()}) EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(high->Priority(), 5);
    ASSERT_NE(high->GetAsset(), nullptr);
    EXPECT_EQ(static_cast<TextAsset*>(high->GetAsset())->Text(), "hello fire");
    EXPECT_EQ(missing->GetAsset(), nullptr);
    EXPECT_EQ(all->GetAllAssets().size(), 2u);

    auto fromMemory = AssetBundle::LoadFromMemoryAsync(FireBundle("effect/other"));
    ASSERT_TRUE(StepUntilDone(*fromMemory));
    ASSERT_NE(fromMemory->GetAssetBundle(), nullptr);
    EXPECT_EQ(fromMemory->GetAssetBundle()->Identity(), "effect/other");
}

TEST_F(AssetBundleTest, UnloadFalseKeepsAssetsAndUnloadTrueDestroysThem) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "Unload(true)" : "Unload(false)");
        AssetBundle* bundle = AssetBundle::LoadFromMemory(FireBundle());
        ASSERT_NE(bundle, nullptr);
        auto text = bundle->LoadAsset<TextAsset>("Readme")->GetHandle<TextAsset>();
        auto tmpl = bundle->LoadAsset<ObjectTemplate>("Fire")->GetHandle<ObjectTemplate>();
        auto handle = bundle->GetHandle<AssetBundle>();
        bundle->Unload(all);
        EXPECT_FALSE(handle);
        EXPECT_EQ(AssetBundle::FindLoaded("effect/fire"), nullptr);
        EXPECT_EQ(static_cast<bool>(text), !all);
        EXPECT_EQ(static_cast<bool>(tmpl), !all);
        if (!all) {
            EXPECT_EQ(text->Text(), "hello fire");
            EXPECT_EQ(text->BundleId(), 0);
        }
        player.Step(0.02f);
    }
}

TEST_F(AssetBundleTest, ASecondBundleOfALoadedIdentityFails) {
    LogCatcher log;
    std::string path = Write("fire.kiln3d", FireBundle());
    AssetBundle* first = AssetBundle::LoadFromFile(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr);
    EXPECT_EQ(AssetBundle::LoadFromMemory(FireBundle()), nullptr);
    auto async = AssetBundle::LoadFromFileAsync(path);
    ASSERT_TRUE(StepUntilDone(*async));
    EXPECT_EQ(async->GetAssetBundle(), nullptr);
    EXPECT_FALSE(async->Succeeded());
    EXPECT_TRUE(log.Has(LogType::Error, "\"effect/fire\" is already loaded"));
    // The first stays usable; once it is unloaded the identity can be loaded again.
    EXPECT_NE(first->LoadAsset("Readme"), nullptr);
    first->Unload(false);
    EXPECT_NE(AssetBundle::LoadFromFile(path), nullptr);
}

TEST_F(AssetBundleTest, TruncatedAndCorruptedFilesAreRejectedCleanly) {
    const Bytes good = FireBundle();
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"header only", Bytes(good.begin(), good.begin() + 20)},
        {"table cut", Bytes(good.begin(), good.begin() + 40)},
        {"payload cut", Bytes(good.begin(), good.end() - 10)},
        {"not a bundle", Bytes(200, 0x41)},
    };
    Bytes tableFlip = good;
    tableFlip[36] ^= 0xFF;
    cases.push_back({"table byte flipped", tableFlip});
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCatcher log;
        std::string path = Write("bad.kiln3d", c.bytes);
        EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr);
        EXPECT_EQ(AssetBundle::LoadFromMemory(c.bytes), nullptr);
        auto async = AssetBundle::LoadFromFileAsync(path);
        ASSERT_TRUE(StepUntilDone(*async));
        EXPECT_EQ(async->GetAssetBundle(), nullptr);
        EXPECT_TRUE(log.Has(LogType::Error, "AssetBundle:LoadFromFile"));
        EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    }
    // A damaged payload is found when that asset loads; the rest of the bundle still works.
    Bytes payloadFlip = good;
    payloadFlip[payloadFlip.size() - 40] ^= 0xFF;
    LogCatcher log;
    AssetBundle* bundle = AssetBundle::LoadFromMemory(payloadFlip);
    ASSERT_NE(bundle, nullptr);
    int loaded = 0;
    for (const auto& name : bundle->GetAllAssetNames())
        loaded += bundle->LoadAsset(name) != nullptr;
    EXPECT_EQ(loaded, 4);
    EXPECT_TRUE(log.Has(LogType::Error, "AssetBundle:LoadAsset()"));
}

TEST_F(AssetBundleTest, LoadsABundleBehindADisguiseLayerAtAnOffset) {
    Bytes disguised(37, 0x5A);
    Bytes bundle = FireBundle();
    disguised.insert(disguised.end(), bundle.begin(), bundle.end());
    std::string path = Write("disguised.bin", disguised);
    LogCatcher log;
    EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr);
    AssetBundle* loaded = AssetBundle::LoadFromFile(path, 37);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->LoadAsset<TextAsset>("Readme")->Text(), "hello fire");
    loaded->Unload(true);
    auto async = AssetBundle::LoadFromFileAsync(path, 37);
    ASSERT_TRUE(StepUntilDone(*async));
    EXPECT_NE(async->GetAssetBundle(), nullptr);
}

TEST_F(AssetBundleTest, SceneBundlesGiveNoAssetsButListTheirScenes) {
    BundleBuilder b("scenes/town", true);
    b.Scene(json{{"name", "Town"}, {"objects", json::array({{{"name", "Scene"}}})}});
    AssetBundle* bundle = AssetBundle::LoadFromMemory(b.Build());
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(bundle->IsStreamedSceneAssetBundle());
    EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"Town"});
    EXPECT_EQ(bundle->LoadAsset("Town"), nullptr);
    EXPECT_TRUE(bundle->LoadAllAssets().empty());
    EXPECT_EQ(AssetBundle::FindSceneBundle("town"), bundle);
}

TEST_F(AssetBundleTest, LoadsABundleBuiltByTheTool) {
    Write("tool/readme.txt", "made by the tool");
    std::string manifest = Write("tool/manifest.json", R"({"identity": "ui/panel", "assets": [
        {"name": "Readme", "kind": "text", "file": "readme.txt"},
        {"name": "Walk", "kind": "animationclip", "length": 1.5}]})");
    std::string out = package.Path() + "/tool/panel.kiln3d";
    auto run = kiln::test::RunKilnBundle({"build", manifest, out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    AssetBundle* bundle = AssetBundle::LoadFromFile(out);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("readme")->Text(), "made by the tool");
    EXPECT_NE(bundle->LoadAsset("Walk", AssetKind::AnimationClip), nullptr);
}

}  // namespace
}  // namespace kiln::engine
