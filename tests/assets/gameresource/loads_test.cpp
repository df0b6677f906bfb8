// Asset records and loads: synchronous and asynchronous loads from the built-in resources and
// from bundles, shared requests, cancelled handles, missing assets, sweeps and the facade
// outside play mode.
#include "assets/gameresource/ResourceDataManager.h"
#include "assets/gameresource/ResourceManager.h"
#include "engine/Application.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"
#include "gameresource_fixture.h"

using namespace GameResource;
using gameresourcetest::GameResourceTest;
using kiln::engine::Asset;
using kiln::engine::AssetKind;
using kiln::engine::TextAsset;

namespace {

class LoadTest : public GameResourceTest {
protected:
    static ResourceDataManager& Records() { return *ResourceDataManager::Instance(); }
    // Answers the largest 64-bit value when there is no record, so an expected 0 means a record
    // that exists but is unreferenced.
    static std::uint64_t CountOf(std::uint64_t hash) {
        const ResourceData* r = Records().Find(hash);
        return r ? r->RefCount() : ~0ULL;
    }
    // The cast gives null both for a null asset and for one of another kind, so a failed load
    // shows up as a readable mismatch and not as a crash.
    static std::string TextOf(Asset* a) {
        auto* t = dynamic_cast<TextAsset*>(a);
        return t ? t->Text() : std::string("<none>");
    }
};

TEST_F(LoadTest, SyncLoadFindsTheBuiltInResourceByTheRegisteredPath) {
    WriteResourceText("cfg/hello", "hi");
    // The hash is taken from PathToHash because a load by bare hash finds a built-in file only if
    // its path is registered.
    const std::uint64_t h = ResourceManager::PathToHash("cfg/hello");
    TextAsset* a = ResourceManager::Load<TextAsset>(h);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Text(), "hi");
    // Letter case doesn't change the hash, so this returns the same asset and raises the count to
    // 2. Each Load needs its own Unload.
    EXPECT_EQ(ResourceManager::Load<TextAsset>("CFG/Hello"), a);  // same hash: same record
    EXPECT_EQ(CountOf(h), 2u);
    ResourceManager::Unload(a);
    ResourceManager::Unload(a);
    EXPECT_EQ(CountOf(h), 0u);
    // Count zero doesn't drop the record; until a sweep runs, a new load takes it up again with
    // the same pointer.
    EXPECT_EQ(ResourceManager::Load<TextAsset>(h), a);  // reused before a sweep
    EXPECT_EQ(CountOf(h), 1u);
}

TEST_F(LoadTest, UnregisteredOrMissingAssetLoadsNothingAndMakesNoRecord) {
    // The explicit type selects the overload that takes a hash.
    EXPECT_EQ(ResourceManager::Load<TextAsset>(std::uint64_t{42}), nullptr);
    EXPECT_EQ(ResourceManager::Load<TextAsset>("cfg/absent"), nullptr);
    auto handle = ResourceManager::LoadAsync<TextAsset>("cfg/absent");
    ASSERT_TRUE(FramesUntil([&] { return handle->isDone; }));
    // A handle also becomes done when nothing was found, so isDone alone doesn't mean there is an
    // asset.
    EXPECT_EQ(handle->asset(), nullptr);
    EXPECT_EQ(Records().RecordCount(), 0u);
}

TEST_F(LoadTest, SyncLoadFromABundleGivesTheBundleReferencesBack) {
    const std::uint64_t h = AddTextBundle(3, "ui/bag", "bag text");
    // Bundle 4 has a state and a file but no asset entry; it takes part only as a dependency of 3.
    ResourceMainfest::AddBundleState({4, true, false, true});
    ResourceMainfest::AddDepend(3, 4);
    WriteTextBundle(4, true, "dep", "x");
    EXPECT_EQ(TextOf(ResourceManager::Load<TextAsset>(h)), "bag text");
    // The bundles are held only while the asset is read out. Afterwards both counts are back to 0
    // with their records still present, and 3 waits in the unload queue.
    EXPECT_EQ(RefsOf(3), 0u);
    EXPECT_EQ(RefsOf(4), 0u);
    EXPECT_EQ(Bundles().UnloadQueue().front(), 3);
}

TEST_F(LoadTest, FacadeBundleCallsHoldAndGiveBackReferences) {
    AddTextBundle(3, "ui/bag", "bag text");
    // Upper case and a backslash reach the same entry as "ui/bag".
    EXPECT_TRUE(ResourceManager::IsBundleExist("UI\\Bag"));
    EXPECT_FALSE(ResourceManager::IsBundleExist("ui/none"));
    EXPECT_EQ(ResourceManager::LoadAssetBundle(""), nullptr);
    kiln::engine::AssetBundle* b = ResourceManager::LoadAssetBundle("ui/bag");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(RefsOf(3), 1u);
    ResourceManager::UnloadAssetBundle("ui/bag");
    EXPECT_EQ(RefsOf(3), 0u);
    // Leaves a count of 1 on purpose: the reload drops the bundle anyway, and since 3 is not on
    // the preload list it isn't loaded again.
    ResourceManager::LoadAssetBundle("ui/bag");
    ResourceManager::ReloadAssetBundle();
    EXPECT_EQ(Bundles().Find(3), nullptr);
}

TEST_F(LoadTest, TypeMismatchGivesNullAndKeepsNoExtraReference) {
    WriteResourceText("cfg/hello", "hi");
    ASSERT_NE(ResourceManager::Load<TextAsset>("cfg/hello"), nullptr);
    const std::uint64_t h = ResourceManager::PathToHash("cfg/hello");
    // The record holds a text asset, so the request for a texture gets null. The caller then has
    // no pointer to unload, and a reference taken here could never be given back.
    EXPECT_EQ(ResourceManager::TryLoad<kiln::engine::Texture2D>(h), nullptr);
    EXPECT_EQ(CountOf(h), 1u);
}

TEST_F(LoadTest, AsyncLoadsOfOneHashShareARequestAndCountPerHandle) {
    WriteResourceText("cfg/shared", "s");
    auto a = ResourceManager::LoadAsync<TextAsset>("cfg/shared");
    auto b = ResourceManager::LoadAsync<TextAsset>("cfg/shared");
    // The second call joins the pending request of the same hash; the reference is counted later,
    // once for each handle served.
    EXPECT_EQ(Records().GetLoader()->RequestCount(), 1u);
    EXPECT_FALSE(a->isDone);
    ASSERT_TRUE(FramesUntil([&] { return a->isDone && b->isDone; }));
    const std::uint64_t h = ResourceManager::PathToHash("cfg/shared");
    EXPECT_EQ(CountOf(h), 2u);
    // Kept in a variable because asset() hands the asset over once and gives null afterwards. Each
    // handle has its own delivery, so b still returns the same asset.
    Asset* got = a->asset();
    EXPECT_EQ(TextOf(got), "s");
    EXPECT_EQ(a->asset(), nullptr);  // read once
    EXPECT_EQ(b->asset(), got);
    EXPECT_EQ(a->progress, 0.0f);
}

TEST_F(LoadTest, ClearedHandleReceivesNothingAndTakesNoReference) {
    WriteResourceText("cfg/c", "c");
    auto a = ResourceManager::LoadAsync<TextAsset>("cfg/c");
    auto b = ResourceManager::LoadAsync<TextAsset>("cfg/c");
    // Cleared before any frame ran. The shared request goes on for b, while a is marked
    // interrupted, never becomes done and adds nothing to the count.
    a->Clear();
    ASSERT_TRUE(FramesUntil([&] { return b->isDone; }));
    EXPECT_FALSE(a->isDone);
    EXPECT_TRUE(a->isInterrupt);
    EXPECT_FALSE(a->HasAsset());
    const std::uint64_t h = ResourceManager::PathToHash("cfg/c");
    EXPECT_EQ(CountOf(h), 1u);
    // b was served but its asset was not read, so the handle still owns the reference and Clear
    // returns it, taking the count from 1 to 0.
    b->Clear();  // gives its delivered reference back
    EXPECT_EQ(CountOf(h), 0u);
}

TEST_F(LoadTest, EveryHandleClearedLeavesARecordAtZeroForTheSweep) {
    WriteResourceText("cfg/z", "z");
    auto a = ResourceManager::LoadAsync<TextAsset>("cfg/z");
    a->Clear();
    // Waits on the loader because a cleared handle never turns done. The request still runs to its
    // end and leaves a record at count 0.
    ASSERT_TRUE(FramesUntil([&] { return Records().GetLoader()->RequestCount() == 0; }));
    const std::uint64_t h = ResourceManager::PathToHash("cfg/z");
    EXPECT_EQ(CountOf(h), 0u);
    Records().UnloadUnusedAssets();
    EXPECT_EQ(Records().Find(h), nullptr);
}

TEST_F(LoadTest, AsyncLoadOfARecordedHashIsDoneAtOnce) {
    WriteResourceText("cfg/r", "r");
    Asset* sync = ResourceManager::Load<TextAsset>("cfg/r");
    auto handle = ResourceManager::LoadAsync<TextAsset>("cfg/r");
    // No frame has run: an existing record serves the handle directly. The count is then 2, one
    // for the sync load and one for the handle.
    EXPECT_TRUE(handle->isDone);
    EXPECT_EQ(handle->progress, 0.0f);
    EXPECT_EQ(handle->asset(), sync);
    EXPECT_EQ(CountOf(ResourceManager::PathToHash("cfg/r")), 2u);
}

TEST_F(LoadTest, AsyncLoadFromABundle) {
    const std::uint64_t h = AddTextBundle(5, "ui/async", "from bundle");
    auto handle = ResourceManager::LoadAsync<TextAsset>(h);
    // One frame starts the request without finishing it, which makes the temporary bundle
    // reference visible. Once the load is done that reference is gone and only the asset's own
    // count of 1 remains.
    Frame();
    EXPECT_EQ(RefsOf(5), 1u);  // held while the request runs
    ASSERT_TRUE(FramesUntil([&] { return handle->isDone; }));
    EXPECT_EQ(TextOf(handle->asset()), "from bundle");
    EXPECT_EQ(RefsOf(5), 0u);
    EXPECT_EQ(CountOf(h), 1u);
}

TEST_F(LoadTest, BundleThatFailsToLoadGivesItsReferencesBackAndFallsBackToTheBuiltIn) {
    const std::uint64_t h = ResourceManager::PathToHash("ui/lost");
    ResourceMainfest::AddAsset(h, "lost", 6);
    // The manifest sends the hash to bundle 6, which can't be opened, so the load has to fall back
    // to the built-in file of the same path.
    ResourceMainfest::AddBundleState({6, true, false, true});  // no file written
    WriteResourceText("ui/lost", "built in");
    auto handle = ResourceManager::LoadAsync<TextAsset>(h);
    ASSERT_TRUE(FramesUntil([&] { return handle->isDone; }));
    EXPECT_EQ(TextOf(handle->asset()), "built in");
    EXPECT_EQ(RefsOf(6), 0u);
    // Both loads are answered with the same asset, and the next check shows that they leave no
    // reference on the failed bundle.
    EXPECT_EQ(ResourceManager::Load<TextAsset>("ui/lost"), ResourceManager::Load<TextAsset>(h));
    EXPECT_EQ(RefsOf(6), 0u);
}

TEST_F(LoadTest, SyncLoadWhoseBundleFailsGivesItsReferencesBackToo) {
    const std::uint64_t h = ResourceManager::PathToHash("ui/lost");
    ResourceMainfest::AddAsset(h, "lost", 6);
    ResourceMainfest::AddBundleState({6, true, false, true});
    WriteResourceText("ui/lost", "built in");
    EXPECT_EQ(TextOf(ResourceManager::Load<TextAsset>(h)), "built in");
    EXPECT_EQ(RefsOf(6), 0u);
    // Bundle 6 has a record although its file is missing, so giving back the last reference queues
    // it like any other.
    EXPECT_EQ(Bundles().UnloadQueue().front(), 6);
}

TEST_F(LoadTest, LoadsWaitWhileTheFrameBudgetIsSpentAndResumeAfter) {
    // A callback registered before the records' loader spends the budget in every pass.
    struct Burner {
        gameresourcetest::DrivenClock* clock;
        bool on = true;
        void Run() {
            // One millisecond over the Normal budget of 10, so every later callback in the pass
            // finds the time spent.
            if (on) clock->AdvanceMs(11);
        }
    } burner{&clock};
    // Must precede the first use of the records: callbacks run in the order they were registered,
    // and the burner has to come before the loader.
    ResourceUpdater::Instance()->RegisterUpdater(UpdaterDelegate::Of<&Burner::Run>(&burner));
    // Each file holds its own path as text, so a result shows which file it came from.
    for (const char* p : {"cfg/a", "cfg/b", "cfg/c"}) WriteResourceText(p, p);
    auto a = ResourceManager::LoadAsync<TextAsset>("cfg/a");
    auto b = ResourceManager::LoadAsync<TextAsset>("cfg/b");
    auto c = ResourceManager::LoadAsync<TextAsset>("cfg/c");
    // Three frames are enough to start three requests at one a frame; the extra ones show that
    // nothing moves on without time.
    for (int i = 0; i < 6; ++i) Frame();
    auto* loader = Records().GetLoader();
    EXPECT_EQ(loader->WaitingCount(), 0u);  // one started per frame, even without time
    EXPECT_EQ(loader->LoadingCount(), 3u);  // but nothing was polled
    EXPECT_FALSE(a->isDone);
    burner.on = false;
    ASSERT_TRUE(FramesUntil([&] { return a->isDone && b->isDone && c->isDone; }));
    EXPECT_EQ(TextOf(c->asset()), "cfg/c");
    // The burner is a local and the delegate points at it, so it has to leave the driver before
    // the test returns.
    ResourceUpdater::Instance()->UnRegisterUpdater(UpdaterDelegate::Of<&Burner::Run>(&burner));
}

TEST_F(LoadTest, OutsidePlayModeTheFacadeReadsBuiltInsDirectly) {
    WriteResourceText("cfg/edit", "e");
    kiln::engine::Application::SetPlaying(false);
    auto handle = ResourceManager::LoadAsync<TextAsset>("cfg/edit");
    // Outside play mode the handle is filled inside the call, with no request and no frame. Its
    // progress is 1 here, while handles served in play mode stay at 0.
    EXPECT_TRUE(handle->isDone);
    EXPECT_EQ(handle->progress, 1.0f);
    EXPECT_EQ(TextOf(handle->asset()), "e");
    EXPECT_FALSE(ResourceManager::IsBundleExist("cfg/edit"));
    EXPECT_EQ(ResourceManager::LoadAssetBundle("cfg/edit"), nullptr);
    // Asks through Existing(), because Records() would make the manager and spoil the check.
    EXPECT_EQ(ResourceDataManager::Existing(), nullptr);  // no record was made
    // The play flag is static and must be set back. The checks above are EXPECT, which carry on
    // after a failure, so this line is still reached; an ASSERT would return before it.
    kiln::engine::Application::SetPlaying(true);
}

}  // namespace
