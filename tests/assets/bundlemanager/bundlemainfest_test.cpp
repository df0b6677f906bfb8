// The bundle manifest writer, checked byte for byte and read back by a reader of its format.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "assets/bundlemanager/BundleMainfest.h"
#include "support/TempDir.h"

using namespace BundleManager;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A reader of the manifest format: each text is an int32 count of UTF-16 units followed by
// UTF-8 bytes, decoded until that many units are produced.
class ManifestReader {
public:
    struct State {
        std::string bundleID;
        std::uint32_t crc, compressCrc;
        std::int32_t version;
        std::int64_t size;
        std::int32_t loadState, storePos;
    };
    std::vector<State> states;
    std::vector<std::pair<std::string, std::string>> paths;
    std::vector<std::pair<std::string, std::vector<std::string>>> depends;

    explicit ManifestReader(const Bytes& bytes) : m_b(bytes) {
        for (std::int32_t n = Int<std::int32_t>(); n > 0; --n) {
            State s;
            s.bundleID = Text();
            s.crc = Int<std::uint32_t>();
            s.compressCrc = Int<std::uint32_t>();
            s.version = Int<std::int32_t>();
            s.size = Int<std::int64_t>();
            s.loadState = Int<std::int32_t>();
            s.storePos = Int<std::int32_t>();
            states.push_back(s);
        }
        for (std::int32_t n = Int<std::int32_t>(); n > 0; --n) {
            std::string path = Text();
            paths.emplace_back(path, Text());
        }
        for (std::int32_t n = Int<std::int32_t>(); n > 0; --n) {
            std::string name = Text();
            std::vector<std::string> list;
            for (std::int32_t k = Int<std::int32_t>(); k > 0; --k) list.push_back(Text());
            depends.emplace_back(name, list);
        }
        if (m_at != m_b.size()) throw std::runtime_error("bytes after the last table");
    }

private:
    std::uint8_t Byte() {
        if (m_at >= m_b.size()) throw std::runtime_error("truncated");
        return m_b[m_at++];
    }
    template <class T>
    T Int() {
        std::make_unsigned_t<T> v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<std::make_unsigned_t<T>>(Byte()) << (8 * i);
        return static_cast<T>(v);
    }
    std::string Text() {
        std::int32_t units = Int<std::int32_t>();
        std::string out;
        while (units > 0) {
            const std::uint8_t lead = Byte();
            const int len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            out += static_cast<char>(lead);
            for (int k = 1; k < len; ++k) out += static_cast<char>(Byte());
            units -= len == 4 ? 2 : 1;
        }
        if (units < 0) throw std::runtime_error("a character split by the unit count");
        return out;
    }
    const Bytes& m_b;
    size_t m_at = 0;
};

std::shared_ptr<BundleState> State(std::string id) {
    auto s = std::make_shared<BundleState>();
    s->bundleID = std::move(id);
    return s;
}

Bytes Written(const BundleMainfest& m) {
    kiln::test::TempDir dir;
    const std::string file = dir.File("manifest.bytes").string();
    std::string error;
    EXPECT_TRUE(m.SaveBytes(file, &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    return dir.ReadBytes("manifest.bytes");
}

TEST(BundleMainfestTest, EmptyManifestIsThreeZeroCounts) {
    EXPECT_EQ(Written(BundleMainfest()), Bytes(12, 0));
}

TEST(BundleMainfestTest, OneDefaultStateIsFortySixBytes) {
    BundleMainfest m;
    m.AddBundleState({State("ui")});
    const Bytes expected = {
        0x01, 0x00, 0x00, 0x00,                          // one state
        0x02, 0x00, 0x00, 0x00, 0x75, 0x69,              // "ui"
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // crc, compressCrc
        0xFF, 0xFF, 0xFF, 0xFF,                          // version -1
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // size -1
        0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // UnloadOnUnloadAsset, Building
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // no paths, no dependencies
    };
    EXPECT_EQ(Written(m), expected);
}

TEST(BundleMainfestTest, LengthPrefixCountsUtf16UnitsNotBytes) {
    BundleMainfest m;
    m.AddBundleState({State("\xE4\xB8\xAD"), State("a\xF0\x9F\x98\x80")});  // U+4E2D; a U+1F600
    const Bytes b = Written(m);
    EXPECT_EQ(b[4], 1);  // one unit, three bytes
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 8, b.begin() + 11),
              (std::vector<std::uint8_t>{0xE4, 0xB8, 0xAD}));
    ManifestReader r(b);
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_EQ(r.states[0].bundleID, "\xE4\xB8\xAD");
    EXPECT_EQ(r.states[1].bundleID, "a\xF0\x9F\x98\x80");  // three units: a and a pair
    EXPECT_EQ(b[11 + 28], 3);
}

TEST(BundleMainfestTest, TablesReadBackInFirstAdditionOrder) {
    BundleMainfest m;
    auto hero = State("hero");
    hero->crc = 0xA1B2C3D4;
    hero->compressCrc = 7;
    hero->version = 12;
    hero->size = 0x123456789LL;
    hero->loadState = BundleLoadState::Preload;
    hero->storePos = BundleStorePos::PersistentDataPath;
    auto again = State("hero");
    again->crc = 1;
    m.AddBundleState({hero, State("ui"), again, nullptr});  // the first "hero" wins
    m.AddPathToBundle("prefabs/hero", "hero");
    m.AddPathToBundle("ui/main", "ui");
    m.AddPathToBundle("prefabs/hero", "heroes");  // replaced in its place
    m.AddBundleDepend("hero", "ui");
    m.AddBundleDepend("hero", "font");
    m.AddBundleDepend("hero", "ui");  // once
    m.AddBundleDepend("ui", "font");
    ManifestReader r(Written(m));
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_EQ(r.states[0].bundleID, "hero");
    EXPECT_EQ(r.states[0].crc, 0xA1B2C3D4u);
    EXPECT_EQ(r.states[0].compressCrc, 7u);
    EXPECT_EQ(r.states[0].version, 12);
    EXPECT_EQ(r.states[0].size, 0x123456789LL);
    EXPECT_EQ(r.states[0].loadState, 0);
    EXPECT_EQ(r.states[0].storePos, 1);
    EXPECT_EQ(r.states[1].bundleID, "ui");
    EXPECT_EQ(r.paths, (std::vector<std::pair<std::string, std::string>>{{"prefabs/hero", "heroes"},
                                                                         {"ui/main", "ui"}}));
    EXPECT_EQ(r.depends, (std::vector<std::pair<std::string, std::vector<std::string>>>{
                             {"hero", {"ui", "font"}}, {"ui", {"font"}}}));
    m.Clear();
    m.AddPathToBundle("b", "x");
    m.AddPathToBundle("a", "x");
    ManifestReader cleared(Written(m));
    EXPECT_TRUE(cleared.states.empty());
    EXPECT_EQ(cleared.paths.front().first, "b");
}

TEST(BundleMainfestTest, StateKeepsItsOwnIdWhenChangedAfterAdding) {
    BundleMainfest m;
    auto s = State("old");
    m.AddBundleState({s});
    s->bundleID = "new";
    m.AddBundleState({State("old")});  // still known under "old": ignored
    ManifestReader r(Written(m));
    ASSERT_EQ(r.states.size(), 1u);
    EXPECT_EQ(r.states[0].bundleID, "new");
}

TEST(BundleMainfestTest, TextThatDoesNotEncodeFailsAndLeavesTheEarlierFile) {
    kiln::test::TempDir dir;
    const std::string file = dir.File("manifest.bytes").string();
    dir.Write("manifest.bytes", "earlier");
    BundleMainfest m;
    m.AddPathToBundle("ui/\xED\xA0\x80", "ui");  // an unpaired surrogate, UTF-8 encoded
    std::string error;
    EXPECT_FALSE(m.SaveBytes(file, &error));
    EXPECT_NE(error.find("not valid UTF-8"), std::string::npos);
    EXPECT_EQ(dir.Read("manifest.bytes"), "earlier");
    m.Clear();
    EXPECT_FALSE(m.SaveBytes(dir.File("no/such/folder/m.bytes").string(), &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace
