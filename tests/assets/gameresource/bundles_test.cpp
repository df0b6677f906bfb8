// The bundle cache: reference counts with dependencies, the delayed-unload queue on the driven
// clock, sweeps, reloads and preloads.
#include <list>

#include "engine/TextAsset.h"
#include "gameresource_fixture.h"

using namespace GameResource;
using gameresourcetest::GameResourceTest;

namespace {

// Registers a small graph in the manifest, with bundle 1 over 2 and 3, and writes a file for each.
// The tests read counts through RefsOf, which answers the largest 64-bit value when there is no
// record. A check for 0 therefore also proves that the record is still there.
class BundleCacheTest : public GameResourceTest {
protected:
    // Bundle 1 depends on 2 and 3; each holds one text asset.
    void SetUp() override {
        // Must run first: the base set-up makes the folders and the player, then resets the
        // manifest, which would wipe entries added before it.
        GameResourceTest::SetUp();
        hero = AddTextBundle(1, "ui/hero", "hero");
        AddTextBundle(2, "ui/common", "common");
        AddTextBundle(3, "ui/font", "font");
        ResourceMainfest::AddDepend(1, 2);
        ResourceMainfest::AddDepend(1, 3);
    }
    std::uint64_t hero = 0;
};

TEST_F(BundleCacheTest, LoadCountsTheBundleAndItsDependencies) {
    kiln::engine::AssetBundle* b = Bundles().Load(hero);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Contains("hero"));
    Bundles().Load(hero);
    EXPECT_EQ(RefsOf(1), 2u);
    EXPECT_EQ(RefsOf(2), 2u);
    EXPECT_EQ(RefsOf(3), 2u);
    Bundles().Unload(hero);
    Bundles().Unload(hero);
    EXPECT_EQ(RefsOf(1), 0u);
    EXPECT_EQ(RefsOf(2), 0u);
    // Only the bundle itself is queued; its dependencies wait for a sweep.
    EXPECT_EQ(Bundles().UnloadQueue(), (std::list<std::int32_t>{1}));
}

TEST_F(BundleCacheTest, UnknownHashLoadsNothingAndUnloadDoesNothing) {
    // A hash the manifest doesn't know makes no record on either call, so a stray Unload can't
    // create one or push a count below zero.
    EXPECT_EQ(Bundles().Load(12345), nullptr);
    Bundles().Unload(12345);
    EXPECT_EQ(Bundles().RecordCount(), 0u);
}

TEST_F(BundleCacheTest, QueuedBundleUnloadsAfterItsTimeOutWhenAtTheHead) {
    Bundles().Load(hero);
    Bundles().Unload(hero);
    // The time-out is compared strictly: at exactly 10000 ms the bundle stays, and one more
    // millisecond lets the next frame unload it.
    clock.AdvanceMs(ResourceConfig::BUNDLE_TIME_OUT);
    Frame();
    EXPECT_NE(Bundles().Find(1), nullptr);  // exactly 10000 ms: stays
    clock.AdvanceMs(1);
    Frame();
    EXPECT_EQ(Bundles().Find(1), nullptr);
    EXPECT_TRUE(Bundles().UnloadQueue().empty());
    EXPECT_EQ(kiln::engine::AssetBundle::FindLoaded("gr/bundle1"), nullptr);
}

TEST_F(BundleCacheTest, BundleReferencedAgainWhileQueuedLeavesTheQueueAndStays) {
    Bundles().Load(hero);
    Bundles().Unload(hero);
    Bundles().Load(hero);
    // Twice the time-out, so the bundle would be unloaded here if the second Load had not raised
    // its count to 1 again.
    clock.AdvanceMs(20000);
    Frame();
    EXPECT_TRUE(Bundles().UnloadQueue().empty());
    ASSERT_NE(Bundles().Find(1), nullptr);
    EXPECT_NE(Bundles().Find(1)->GetAssetBundle(), nullptr);
}

TEST_F(BundleCacheTest, TwentyFirstQueuedBundleForcesTheOldestOut) {
    // Registers 21 bundles, 10 to 30, but the next loop queues only 10 to 29. That fills the queue
    // to 20 and leaves 30 as the one that overflows it.
    for (std::int32_t id = 10; id < 31; ++id) AddTextBundle(id, "fx/b" + std::to_string(id), "x");
    for (std::int32_t id = 10; id < 30; ++id) {
        const auto h = ResourceHash::FNVHashForPath("fx/b" + std::to_string(id));
        Bundles().Load(h);
        Bundles().Unload(h);
    }
    EXPECT_EQ(Bundles().UnloadQueue().size(), 20u);
    // The second oldest is referenced again: when the head is forced out it only drops.
    Bundles().Load(ResourceHash::FNVHashForPath(std::string_view("fx/b11")));
    const auto last = ResourceHash::FNVHashForPath(std::string_view("fx/b30"));
    // Unloading 30 makes the queue 21 long, so 10 is forced out with no frame run and no time
    // passed. The queue then runs from 11 to 30.
    Bundles().Load(last);
    Bundles().Unload(last);
    EXPECT_EQ(Bundles().Find(10), nullptr);  // unloaded at once
    EXPECT_EQ(Bundles().UnloadQueue().size(), 20u);
    EXPECT_EQ(Bundles().UnloadQueue().front(), 11);
    EXPECT_EQ(Bundles().UnloadQueue().back(), 30);
    Bundles().Load(ResourceHash::FNVHashForPath(std::string_view("fx/b31")));  // unknown: nothing
    // Overflows the queue once more. The head is now 11, whose count is 1, so only its queue entry
    // goes and 12 becomes the head.
    const auto b40 = AddTextBundle(40, "fx/b40", "x");
    Bundles().Load(b40);
    Bundles().Unload(b40);
    EXPECT_NE(Bundles().Find(11), nullptr);  // referenced: only dropped from the queue
    EXPECT_EQ(Bundles().UnloadQueue().front(), 12);
}

TEST_F(BundleCacheTest, BundleWithoutUnloadFlagStaysResident) {
    const auto kept = AddTextBundle(5, "ui/kept", "kept", /*canunload=*/false);
    Bundles().Load(kept);
    Bundles().Unload(kept);
    EXPECT_TRUE(Bundles().UnloadQueue().empty());
    // An empty list asks the sweep to keep nothing, yet a bundle at count zero survives when its
    // state forbids unloading.
    Bundles().UnloadUnusedAssets({});
    EXPECT_NE(Bundles().Find(5), nullptr);
}

TEST_F(BundleCacheTest, SweepKeepsBundlesOfListedAssetsAndTheirDependencies) {
    const auto other = AddTextBundle(6, "ui/other", "other");
    Bundles().Load(hero);
    Bundles().Unload(hero);
    Bundles().Load(other);
    Bundles().Unload(other);
    // Both 1 and 6 are at count zero and queued. Listing the hash of 1 protects it and its
    // dependencies, while 6 loses its record at once but keeps its queue entry.
    Bundles().UnloadUnusedAssets({hero});
    EXPECT_NE(Bundles().Find(1), nullptr);
    EXPECT_NE(Bundles().Find(2), nullptr);
    EXPECT_NE(Bundles().Find(3), nullptr);
    EXPECT_EQ(Bundles().Find(6), nullptr);
    EXPECT_EQ(RefsOf(1), 0u);  // the sweep's own references are given back
    // The queue still names 6 behind 1, which has not timed out: both wait.
    Frame();
    EXPECT_EQ(Bundles().UnloadQueue(), (std::list<std::int32_t>{1, 6}));
    clock.AdvanceMs(ResourceConfig::BUNDLE_TIME_OUT + 1);
    // Each of these frames takes one entry off the head, so 6 needs a second frame although its
    // time has also run out.
    Frame();  // 1 unloads
    EXPECT_EQ(Bundles().UnloadQueue(), (std::list<std::int32_t>{6}));
    Frame();  // 6 has no record: dropped
    EXPECT_TRUE(Bundles().UnloadQueue().empty());
    EXPECT_EQ(Bundles().Find(1), nullptr);
}

TEST_F(BundleCacheTest, ReloadUnloadsEvenReferencedBundlesAndLoadsThePreloadList) {
    Bundles().Load(hero);
    // Registered after the cache is already in use, so 7 is loaded by the reload and not at the
    // start.
    AddTextBundle(7, "ui/pre", "pre", true, /*preload=*/true);
    Bundles().ReloadAssetBundle();
    EXPECT_EQ(Bundles().Find(1), nullptr);
    EXPECT_EQ(Bundles().Find(2), nullptr);
    ASSERT_NE(Bundles().Find(7), nullptr);
    EXPECT_EQ(RefsOf(7), 1u);
    // The reload discarded the count this Unload was meant to pair with, so a late Unload has to
    // be harmless.
    Bundles().Unload(hero);  // its record is gone: nothing
    EXPECT_EQ(Bundles().Find(2), nullptr);
    // A preloaded bundle never queues, whatever its unload flag.
    Bundles().Unload(ResourceHash::FNVHashForPath(std::string_view("ui/pre")));
    EXPECT_TRUE(Bundles().UnloadQueue().empty());
}

TEST_F(BundleCacheTest, PreloadBundlesLoadWhenTheCacheStarts) {
    // Has to come before the test's first Bundles() call, because that call starts the cache and
    // with it the preloads.
    AddTextBundle(8, "ui/boot", "boot", true, true);
    ASSERT_NE(Bundles().Find(8), nullptr);
    EXPECT_NE(Bundles().Find(8)->GetAssetBundle(), nullptr);
    EXPECT_EQ(Bundles().Find(1), nullptr);
}

TEST_F(BundleCacheTest, MissingFileLeavesARecordWithoutBundleThatCounts) {
    const auto h = ResourceHash::FNVHashForPath(std::string_view("ui/ghost"));
    ResourceMainfest::AddAsset(h, "ghost", 9);
    // The values are id, export file, preload and can-unload. No file is written for 9, so opening
    // it fails.
    ResourceMainfest::AddBundleState({9, true, false, true});
    // A null result still leaves a count of 1, so the caller owes an Unload even after a failed
    // Load.
    EXPECT_EQ(Bundles().Load(h), nullptr);
    ASSERT_NE(Bundles().Find(9), nullptr);
    EXPECT_EQ(RefsOf(9), 1u);
    Bundles().Unload(h);
    EXPECT_EQ(Bundles().UnloadQueue(), (std::list<std::int32_t>{9}));
}

}  // namespace
