// The update machine's answers to the bundle loader and the facade: the update list of bundles
// updated in the download cache, the installed-streaming switch and the split-pack state, read
// from the real VersionMgr once its Init installed them.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "assetmgr_fixture.h"
#include "core/MemoryPreferenceStore.h"
#include "core/Util.h"
#include "engine/TextAsset.h"
#include "support/CapturedLog.h"
#include "update/VersionMgr.h"

using assettest::AssetsTest;
using Core::AssetMgr;
using Core::VersionMgr;
using Core::Utilities::Resourcer;
using kiln::engine::TextAsset;

namespace {

std::string TextOf(TextAsset* t) {
    return t ? t->Text() : std::string("<null>");
}

class AssetsLinksTest : public AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        saved = {AssetConst::appSplit, AssetConst::IOS_Assets_MaJiaBao};
        Util::SetPreferenceStore(std::make_shared<Core::MemoryPreferenceStore>());
        VersionMgr::SetServices({});
        VersionMgr::IsReadStreaming = true;
    }
    void TearDown() override {
        VersionMgr::instance()->Clear();
        VersionMgr::IsReadStreaming = true;
        AssetConst::appSplit = saved.first;
        AssetConst::IOS_Assets_MaJiaBao = saved.second;
        AssetsTest::TearDown();
        Util::SetPreferenceStore(nullptr);
    }
    // The local version file: application version, resource version, updated paths.
    void WriteLocalVersion(const std::string& paths) const {
        std::filesystem::create_directories(cache);
        std::ofstream(cache + AssetConst::UPDATE_VERSION) << "3;7;" << paths;
    }
    // The machine starts as the update front end starts it.
    static void StartMachine() { VersionMgr::instance()->Init(); }

    std::pair<bool, bool> saved;
};

}  // namespace

TEST_F(AssetsLinksTest, UpdatedFileInTheCacheWinsOverTheInstalledFile) {
    WriteLocalVersion("effect/fire,scenes/map01_a");
    Cache("effect/fire", TextBundle("effect/fire", "updated"));
    Install("effect/fire", TextBundle("effect/fire", "installed"));
    Install("effect/smoke", TextBundle("effect/smoke", "installed smoke"));
    StartMachine();

    EXPECT_EQ(TextOf(Mgr().GetAsset<TextAsset>("effect/fire")), "updated");
    EXPECT_EQ(TextOf(Mgr().GetAsset<TextAsset>("effect/smoke")), "installed smoke");
    EXPECT_TRUE(Mgr().HasSceneUpdate("map01_a"));
    EXPECT_FALSE(Mgr().HasSceneUpdate("map02_a"));

    // The asynchronous road takes the cache address for a listed path too.
    Mgr().Clear();
    std::string got;
    Mgr().GetAssetAsync<TextAsset>("effect/fire", AssetType::def,
                                   [&](TextAsset* t) { got = TextOf(t); });
    ASSERT_TRUE(FramesUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got, "updated");
}

TEST_F(AssetsLinksTest, OnlyListedPathsComeFromTheUpdatedSource) {
    // In a re-skinned edition the updated files are the only source besides the disguised
    // reader, so what loads here came through the update list.
    AssetConst::IOS_Assets_MaJiaBao = true;
    WriteLocalVersion("effect/fire,roles\\x,effect/lost");
    Cache("effect/fire", TextBundle("effect/fire", "updated"));
    Cache("roles/x", TextBundle("roles/x", "updated x"));
    Cache("effect/smoke", TextBundle("effect/smoke", "cached, not listed"));
    StartMachine();

    kiln::test::CapturedLog log;
    EXPECT_EQ(TextOf(Mgr().GetAsset<TextAsset>("effect/fire")), "updated");
    EXPECT_EQ(TextOf(Mgr().GetAsset<TextAsset>("roles/x")), "updated x");  // '\' form listed
    EXPECT_EQ(TextOf(Mgr().GetAsset<TextAsset>("effect/smoke")), "<null>");
    EXPECT_EQ(TextOf(Mgr().GetAsset<TextAsset>("effect/lost")), "<null>");
    EXPECT_TRUE(log.Contains("createFromCache not found:" + cache + "effect/lost.kiln3d"));
}

TEST_F(AssetsLinksTest, RecordedPatchesCountAtOnceAndTheFileIsReadAgainAfterClear) {
    Cache("effect/fire", TextBundle("effect/fire", "updated"));
    AssetConst::IOS_Assets_MaJiaBao = true;
    StartMachine();  // no local version file: nothing is updated
    EXPECT_EQ(TextOf(Mgr().GetAsset<TextAsset>("effect/fire")), "<null>");
    Mgr().Clear();

    // A patch recorded in this run names the path.
    VersionMgr::instance()->_updateVersion.push_back("effect/fire");
    EXPECT_EQ(TextOf(Mgr().GetAsset<TextAsset>("effect/fire")), "updated");
    Mgr().Clear();

    // The machine's reset empties the list in memory; the file is asked again.
    VersionMgr::instance()->Clear();
    EXPECT_EQ(TextOf(Mgr().GetAsset<TextAsset>("effect/fire")), "<null>");
    Mgr().Clear();
    WriteLocalVersion("effect/fire");
    EXPECT_EQ(TextOf(Mgr().GetAsset<TextAsset>("effect/fire")), "updated");
}

TEST_F(AssetsLinksTest, StreamingSwitchAndSplitStateComeFromTheMachine) {
    Install("effect/fire", TextBundle("effect/fire", "installed"));
    StartMachine();
    struct Case {
        const char* name;
        bool readStreaming;
        bool appSplit;
        bool splitLoaded;
        const char* expected;
    };
    const Case cases[] = {
        {"installed files read, no split packs", true, false, false, "installed"},
        {"installed files not read", false, false, false, "<null>"},
        // An installed bundle is part of the installed content whatever the split packs' state.
        {"split packs missing, bundle installed", true, true, false, "installed"},
        {"split packs in place", true, true, true, "installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VersionMgr::IsReadStreaming = c.readStreaming;
        AssetConst::appSplit = c.appSplit;
        VersionMgr::instance()->appSplitLoaded = c.splitLoaded;
        EXPECT_EQ(TextOf(Resourcer::GetAsset<TextAsset>("effect/fire")), c.expected);
        Mgr().Clear();
    }
    // The local-assets mode counts the split packs as in place.
    AssetConst::appSplit = true;
    VersionMgr::instance()->appSplitLoaded = false;
    AssetMgr::useUpdate = false;
    EXPECT_TRUE(Core::UpdateQueries::SplitLoaded());
}
