// The resource system's records, path hashes, multimap, manifest tables and constants.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DrivenClock.h"
#include "assets/gameresource/GraphLinkList.h"
#include "assets/gameresource/PathTool.h"
#include "assets/gameresource/RefCountData.h"
#include "assets/gameresource/ResourceConfig.h"
#include "assets/gameresource/ResourceHash.h"
#include "assets/gameresource/ResourceMainfest.h"
#include "engine/Application.h"

using namespace GameResource;
using CommonComponent::GraphLinkList;
using kiln::engine::Application;

namespace {

struct HashCase {
    const char* name;
    std::string path;
    std::uint64_t hash;
};
// Tests show the case by its name.
void PrintTo(const HashCase& c, std::ostream* os) {
    *os << c.name;
}

class PathHashTest : public ::testing::TestWithParam<HashCase> {};

// FNV-1 64 reference values over the lower-cased, '/'-separated bytes.
std::uint64_t Fnv1(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) h = (h * 0x100000001b3ULL) ^ c;
    return h;
}

TEST_P(PathHashTest, HashesTheNormalisedUtf16Units) {
    EXPECT_EQ(ResourceHash::FNVHashForPath(GetParam().path), GetParam().hash);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathHashTest,
    ::testing::Values(HashCase{"abc", "abc", 0xd8dcca186bafadcbULL},
                      HashCase{"empty", "", 0xcbf29ce484222325ULL},
                      HashCase{"capitals", "ABC", 0xd8dcca186bafadcbULL},
                      HashCase{"backslashes", "Prefabs\\UI\\Main", Fnv1("prefabs/ui/main")},
                      HashCase{"slashes", "prefabs/ui/main", Fnv1("prefabs/ui/main")},
                      // U+00C4 lower-cases to U+00E4, one unit below 256: FNV-1 over byte E4.
                      HashCase{"latin1", "\xC3\x84x", Fnv1("\xE4x")},
                      // U+4E2D is one unit of 16 bits, XORed whole.
                      HashCase{"cjk", "\xE4\xB8\xAD",
                               (0xcbf29ce484222325ULL * 0x100000001b3ULL) ^ 0x4E2DULL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PathHash, NullPathIsZeroAndUnitArrayMatchesText) {
    EXPECT_EQ(ResourceHash::FNVHashForPath(static_cast<const char*>(nullptr)), 0u);
    EXPECT_EQ(ResourceHash::FNVHashForPath(std::u16string_view(u"A\\b\u00C4")),
              ResourceHash::FNVHashForPath(std::string_view("a/B\xC3\xA4")));
    // A character outside the basic plane is two units.
    EXPECT_EQ(ResourceHash::FNVHashForPath(std::string_view("\xF0\x9F\x98\x80")),
              ResourceHash::FNVHashForPath(std::u16string_view(u"\xD83D\xDE00")));
}

TEST(PathHash, UniquePathIsNormalisedAndShared) {
    const std::string& a = ResourceHash::GetUniquePath("Prefabs\\UI\\\xC3\x84");
    const std::string& b = ResourceHash::GetUniquePath("prefabs/ui/\xC3\xA4");
    EXPECT_EQ(a, "prefabs/ui/\xC3\xA4");
    EXPECT_EQ(&a, &b);
}

TEST(GraphLinkList, ChainsComeNewestFirst) {
    GraphLinkList<std::int32_t, std::int32_t> list;
    list.Add(1, 10);
    list.Add(1, 11);
    list.Add(2, 20);
    list.Add(1, 12);
    auto walk = [&](std::int32_t key) {
        std::vector<std::int32_t> out;
        for (std::int32_t id = list.GetFirstID(key); id != -1; id = list.GetNextID(id)) {
            std::int32_t v = 0;
            EXPECT_TRUE(list.GetValueByID(id, v));
            out.push_back(v);
        }
        return out;
    };
    EXPECT_EQ(walk(1), (std::vector<std::int32_t>{12, 11, 10}));
    EXPECT_EQ(walk(2), (std::vector<std::int32_t>{20}));
    EXPECT_EQ(list.GetFirstID(1), 3);
    EXPECT_EQ(list.GetFirstID(2), 2);
    EXPECT_EQ(list.GetFirstID(7), -1);
    std::int32_t v = 99;
    EXPECT_FALSE(list.GetValueByID(4, v));
    EXPECT_EQ(v, 0);
    EXPECT_FALSE(list.GetValueByID(-1, v));
    EXPECT_EQ(list.GetNextID(-1), -1);
    EXPECT_EQ(list.GetNextID(4), -1);
}

TEST(GraphLinkList, ReservedHeadsAreUsedByTheFirstKeys) {
    GraphLinkList<std::int32_t, std::int32_t> list(3, 8);
    EXPECT_EQ(list.HeadCount(), 3);
    list.Add(5, 1);
    list.Add(6, 2);
    list.Add(7, 3);
    EXPECT_EQ(list.HeadCount(), 3);
    list.Add(8, 4);
    EXPECT_EQ(list.HeadCount(), 4);
    EXPECT_EQ(list.GetFirstID(7), 2);
}

class ManifestTest : public ::testing::Test {
protected:
    void SetUp() override { ResourceMainfest::Reset(); }
    void TearDown() override {
        ResourceMainfest::Reset();
        Application::SetPlaying(false);
    }
};

TEST_F(ManifestTest, EmptyTablesNameNoBundle) {
    ResourceMainfest::LoadMainfest();
    EXPECT_TRUE(ResourceMainfest::IsLoaded());
    const std::uint64_t h = ResourceHash::FNVHashForPath(std::string_view("ui/main"));
    EXPECT_EQ(ResourceMainfest::GetBundleID(h), -1);
    EXPECT_FALSE(ResourceMainfest::IsAssetBundleResource(h));
    EXPECT_EQ(ResourceMainfest::GetPathName(h), nullptr);
    EXPECT_EQ(ResourceMainfest::GetBundleState(3).bundleId, -1);
    EXPECT_FALSE(ResourceMainfest::GetBundleState(3).preload);
    EXPECT_EQ(ResourceMainfest::GetDependFirst(3), -1);
    EXPECT_EQ(ResourceMainfest::GetDependValue(0), -1);
    EXPECT_TRUE(ResourceMainfest::GetPreloadBundleList().empty());
}

TEST_F(ManifestTest, FirstRegisteredPathWins) {
    const std::uint64_t a = ResourceMainfest::GetPathHash("Prefabs\\Hero");
    const std::uint64_t b = ResourceMainfest::GetPathHash("prefabs/hero");
    EXPECT_EQ(a, b);
    ASSERT_NE(ResourceMainfest::GetHashPath(a), nullptr);
    EXPECT_EQ(*ResourceMainfest::GetHashPath(a), "Prefabs\\Hero");
    EXPECT_EQ(ResourceMainfest::GetHashPath(a + 1), nullptr);
}

TEST_F(ManifestTest, BundlePathsAreRegisteredOnlyOutsidePlayMode) {
    const std::uint64_t h = ResourceHash::FNVHashForPath(std::string_view("ui/bag"));
    ResourceMainfest::AddAsset(h, "bag", 4);
    Application::SetPlaying(true);
    ResourceMainfest::GetPathHash("ui/bag");
    EXPECT_EQ(ResourceMainfest::GetHashPath(h), nullptr);
    Application::SetPlaying(false);
    ResourceMainfest::GetPathHash("ui/bag");
    EXPECT_NE(ResourceMainfest::GetHashPath(h), nullptr);
}

TEST_F(ManifestTest, LookupsAndDependencyWalk) {
    const std::uint64_t h = ResourceMainfest::GetPathHash("ui/bag");
    ResourceMainfest::AddAsset(h, "bag", 4);
    ResourceMainfest::AddBundleState({4, true, false, true});
    ResourceMainfest::AddBundleState({9, false, true, false});
    ResourceMainfest::AddDepend(4, 7);
    ResourceMainfest::AddDepend(4, 9);
    EXPECT_EQ(ResourceMainfest::GetBundleID(h), 4);
    EXPECT_TRUE(ResourceMainfest::IsAssetBundleResource(h));
    EXPECT_EQ(*ResourceMainfest::GetPathName(h), "bag");
    const BundleState s = ResourceMainfest::GetBundleState(4);
    EXPECT_EQ(s.bundleId, 4);
    EXPECT_TRUE(s.exportFile);
    EXPECT_TRUE(s.canunload);
    std::vector<std::int32_t> deps;
    for (std::int32_t id = ResourceMainfest::GetDependFirst(4); id != -1;
         id = ResourceMainfest::GetDependNext(id))
        deps.push_back(ResourceMainfest::GetDependValue(id));
    EXPECT_EQ(deps, (std::vector<std::int32_t>{9, 7}));
    ASSERT_EQ(ResourceMainfest::GetPreloadBundleList().size(), 1u);
    EXPECT_EQ(ResourceMainfest::GetPreloadBundleList()[0].bundleId, 9);
}

TEST(ResourceConfigTest, BudgetPerPriority) {
    auto t = [](int p) {
        return ResourceConfig::GetBackLoadingTime(static_cast<BackLoadingPriority>(p));
    };
    EXPECT_EQ(t(0), 1);
    EXPECT_EQ(t(1), 5);
    EXPECT_EQ(t(2), 10);
    EXPECT_EQ(t(3), 10);
    EXPECT_EQ(t(4), 100);
    EXPECT_EQ(t(5), 10);
    EXPECT_EQ(t(-1), 10);
}

TEST(ResourceConfigTest, BundleFilePaths) {
    const std::string pkg = "/opt/game", data = "/home/p/data";
    Application::SetPaths(pkg, data);
    CommonComponent::PathTool::Reset();
    EXPECT_EQ(ResourceConfig::FormatPath(17, true), data + "/res/17.assetbundle");
    EXPECT_EQ(ResourceConfig::FormatPath(17, false), pkg + "/streaming/res/17.assetbundle");
    EXPECT_EQ(ResourceConfig::FormatPath(std::string("a.bin"), true), data + "/res/a.bin");
    Application::SetPlatform(kiln::engine::RuntimePlatform::Android);
    EXPECT_EQ(ResourceConfig::FormatPath(17, false), pkg + "!assets/res/17.assetbundle");
    Application::Reset();
    CommonComponent::PathTool::Reset();
}

TEST(PathToolTest, EnginePathIsCachedAndAnEmptyOneIsNot) {
    Application::SetPaths("", "");
    CommonComponent::PathTool::Reset();
    EXPECT_EQ(CommonComponent::PathTool::GetPersistentDataPath(), "");
    Application::SetPaths("", "/d/one");
    EXPECT_EQ(CommonComponent::PathTool::GetPersistentDataPath(), "/d/one");
    Application::SetPaths("", "/d/two");
    EXPECT_EQ(CommonComponent::PathTool::GetPersistentDataPath(), "/d/one");
    Application::Reset();
    CommonComponent::PathTool::Reset();
}

TEST(RefCountDataTest, CountsNeverGoBelowZeroAndStampTheClock) {
    gameresourcetest::DrivenClock clock;
    RefCountData r(5);
    EXPECT_EQ(r.Id(), 5u);
    EXPECT_TRUE(r.IsRefZero());
    clock.AdvanceMs(30);
    EXPECT_EQ(r.ElapsedMilliseconds(), 30);
    r.Release();  // at zero: stays zero, refreshes the time
    EXPECT_TRUE(r.IsRefZero());
    EXPECT_EQ(r.ElapsedMilliseconds(), 0);
    r.AddRef();
    r.AddRef();
    clock.AdvanceUs(2999);
    EXPECT_EQ(r.ElapsedMilliseconds(), 2);  // whole milliseconds, truncated
    RefCountData other(6);
    other.AddRef();
    r.MergeRefCount(other);
    EXPECT_EQ(r.RefCount(), 3u);
    r.Release();
    EXPECT_EQ(r.RefCount(), 2u);
}

}  // namespace
