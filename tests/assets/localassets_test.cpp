// The local-assets mode of the configuration: the bundle loader's update switch is off, and
// asynchronous requests are served from the installed files, finishing with the asset or with
// null and telling their progress, so the facade's queue of at most 3 loads in flight drains.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assetmgr_fixture.h"
#include "core/GameConfig.h"
#include "core/Logger.h"
#include "engine/SceneObject.h"
#include "engine/TextAsset.h"

using assettest::AssetsTest;
using Core::AssetMgr;
using Core::Utilities::Resourcer;
using kiln::engine::SceneObject;
using kiln::engine::TextAsset;

namespace {

class LocalAssetsTest : public AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        savedFlags = {AssetConst::appSplit,
                      AssetConst::app_stream_lz4,
                      AssetConst::usePCAssets,
                      AssetConst::IOS_Assets_ChangeSize,
                      AssetConst::IOS_Assets_ChangeName,
                      AssetConst::IOS_Assets_UseXXtea,
                      AssetConst::IOS_Assets_MaJiaBao};
        savedKey = AssetConst::XXTeaKeyStr;
        savedLevel = Logger::level.load();
        GameConfig::Register();
        // The shell's wiring of the configuration to the loader's update switch.
        GameConfig::Hooks hooks;
        hooks.setAssetUpdate = [](bool on) { AssetMgr::useUpdate = on; };
        GameConfig::SetHooks(hooks);
        const nlohmann::json fields = {{"useLocalAssets", true}};
        config = static_cast<GameConfig*>(
            SceneObject::Create("Config")->Attach(std::make_unique<GameConfig>(), &fields));
        Resourcer::useQueueLoad = true;
    }
    void TearDown() override {
        AssetsTest::TearDown();
        GameConfig::SetHooks({});
        Logger::level = savedLevel;
        AssetConst::appSplit = savedFlags[0];
        AssetConst::app_stream_lz4 = savedFlags[1];
        AssetConst::usePCAssets = savedFlags[2];
        AssetConst::IOS_Assets_ChangeSize = savedFlags[3];
        AssetConst::IOS_Assets_ChangeName = savedFlags[4];
        AssetConst::IOS_Assets_UseXXtea = savedFlags[5];
        AssetConst::IOS_Assets_MaJiaBao = savedFlags[6];
        AssetConst::XXTeaKeyStr = savedKey;
    }

    GameConfig* config = nullptr;
    std::vector<bool> savedFlags;
    std::string savedKey;
    Logger::LogLevel savedLevel{};
};

}  // namespace

TEST_F(LocalAssetsTest, AsyncRequestsFinishWithTheInstalledAssetOrNullAndTellProgress) {
    ASSERT_EQ(GameConfig::instance(), config);
    ASSERT_TRUE(config->useLocalAssets);
    EXPECT_FALSE(AssetMgr::useUpdate);
    Install("effect/fire", TextBundle("effect/fire", "hot"));
    Cache("effect/fire", TextBundle("effect/fire", "cached"));  // the update's folder: unused

    struct Request {
        std::string path;
        bool answered = false;
        std::string text;
        std::vector<float> progress;
    };
    std::vector<Request> requests(2);
    requests[0].path = "effect/fire";
    requests[1].path = "effect/ghost";  // not in the package
    for (Request& r : requests)
        Mgr().GetAssetAsync<TextAsset>(
            r.path, AssetType::def,
            [&r](TextAsset* t) {
                r.answered = true;
                r.text = t ? t->Text() : "<null>";
            },
            [&r](float p) { r.progress.push_back(p); });

    ASSERT_TRUE(FramesUntil([&] { return requests[0].answered && requests[1].answered; }));
    EXPECT_EQ(requests[0].text, "hot");
    EXPECT_EQ(requests[1].text, "<null>");
    for (const Request& r : requests) {
        SCOPED_TRACE(r.path);
        ASSERT_FALSE(r.progress.empty());
        EXPECT_FLOAT_EQ(r.progress.back(), 1.0f);
    }
    EXPECT_EQ(Mgr().loadingCount(), 0);
    // The loaded asset is held like any other: a second request answers at once.
    bool again = false;
    Mgr().GetAssetAsync<TextAsset>("effect/fire", AssetType::def,
                                   [&](TextAsset* t) { again = t && t->Text() == "hot"; });
    EXPECT_TRUE(again);
    EXPECT_EQ(Mgr().FindInfo("effect/fire")->cite, 2);
}

TEST_F(LocalAssetsTest, QueuedInstancesDrainPastTheLimitOfLoadsInFlight) {
    // Eight asynchronous instances, half of them missing from the package: more than the 3
    // loads the facade lets fly at a time.
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
        names.push_back("item" + std::to_string(i));
        if (i % 2 == 0)
            Install("effect/" + names.back(),
                    TemplateBundle("effect/" + names.back(), names.back()));
    }
    int answers = 0;
    std::vector<std::string> made;
    for (const std::string& name : names)
        Resourcer::GetAsync("effect", name, [&](SceneObject* go) {
            ++answers;
            if (go) made.push_back(go->GetName());
        });

    ASSERT_TRUE(FramesUntil([&] { return answers == 8; }));
    EXPECT_EQ(made, (std::vector<std::string>{"item0", "item2", "item4", "item6"}));
    EXPECT_EQ(Mgr().loadingCount(), 0);
    EXPECT_EQ(Resourcer::QueuedLoadCount(), 0u);
    EXPECT_EQ(Resourcer::QueuedInstanceCount(), 0u);
}
