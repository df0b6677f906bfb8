/*
 * Drives a version manager over a temporary cache folder and checks how the "versionData" file,
 * the preference keys and the fields in memory move together. The file text has three fields
 * parted by semicolons: application version, resource version and a comma-separated list of
 * updated paths. InitLocalVer reads it and either keeps or drops the cache, SetLocalUpdateVer
 * writes it back from memory, and the update questions read it without a preceding InitLocalVer.
 * The fixture's helpers write and read the raw text, so the tests fix the format byte for byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/UpdateQueries.h"
#include "engine/AssetBundle.h"
#include "support/BundleBuilder.h"
#include "support/TempDir.h"
#include "update/versionmgr_fixture.h"

namespace {

namespace fs = std::filesystem;
using Core::VersionMgr;

// The installed record of the fixture is "and;3;1.2;5=0;1.2.5;30;;": application 3, resource 5,
// shown resource version "1.2.5".
class LocalVersion : public VersionMgrFixture {
protected:
    fs::path VersionFile() const { return fs::path(cacheDir) / "versionData"; }
    // Binary mode keeps the bytes as given, and the folder is made first because fopen creates no
    // directories. ASSERT_NE returns from this helper only; the calling test goes on after a
    // failed open.
    void WriteVersionFile(const std::string& text) const {
        fs::create_directories(cacheDir);
        std::FILE* f = std::fopen(VersionFile().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    std::string ReadVersionFile() const { return kiln::test::TempDir::ReadFile(VersionFile()); }
    std::shared_ptr<Core::IPreferenceStore> Prefs() const { return Util::GetPreferenceStore(); }
};

// One row holds the state before InitLocalVer and the values expected after it.
// "3;7;lua/main,roles/a" against the installed 3 and 5, for example, expects 3, 7 and the two
// paths.
struct InitCase {
    const char* name;
    const char* file;      // nullptr: no local version file
    const char* showPref;  // nullptr: LOCAL_SHOW_VERSION unset before InitLocalVer
    int appVer, resVer;    // versions afterwards
    std::vector<std::string> paths;
    const char* showAfter;  // LOCAL_SHOW_VERSION afterwards
    bool cacheDeleted;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would show the raw
// bytes of the row.
void PrintTo(const InitCase& c, std::ostream* os) {
    *os << c.name;
}

class LocalVersionInit : public LocalVersion, public ::testing::WithParamInterface<InitCase> {};

TEST_P(LocalVersionInit, ReadsTheFileOrTakesTheInstalledVersions) {
    const InitCase& c = GetParam();
    fs::create_directories(cacheDir);
    // Stands in for a cached bundle: whether it survives tells if InitLocalVer dropped the cache
    // folder.
    std::FILE* marker = std::fopen((cacheDir + "roles_x.kiln3d").c_str(), "wb");
    ASSERT_NE(marker, nullptr);
    std::fclose(marker);
    if (c.file) WriteVersionFile(c.file);
    if (c.showPref) Prefs()->SetString("LOCAL_SHOW_VERSION", c.showPref);
    // One of the keys DeleteCache removes, set in every case, so the preferences and the folder
    // can be checked to go or stay together.
    Prefs()->SetString("LOCAL_APP_SPLIT_FLG_2", "1");

    mgr->InitLocalVer();

    EXPECT_EQ(mgr->_localAppVer, c.appVer);
    EXPECT_EQ(mgr->localUpdateVer(), c.resVer);
    EXPECT_EQ(mgr->_updateVersion, c.paths);
    EXPECT_EQ(Prefs()->GetString("LOCAL_SHOW_VERSION", "<none>"), c.showAfter);
    EXPECT_EQ(mgr->_currentShowVersion, c.showAfter);
    EXPECT_EQ(fs::exists(cacheDir + "roles_x.kiln3d"), !c.cacheDeleted);
    EXPECT_EQ(Prefs()->HasKey("LOCAL_APP_SPLIT_FLG_2"), !c.cacheDeleted);
    // Reading never writes the file.
    if (!c.file || c.cacheDeleted) {
        // A dropped cache takes the version file along and no new one is written in its place.
        EXPECT_FALSE(fs::exists(VersionFile()));
    }
}

// The cache goes when a file field is older than the installed one: "2;7" has 2 < 3 and "3;4" has
// 4 < 5, and both end at 3 and 5 with an empty path list. "3;7" with a list is neither, so its own
// values win. The shown version follows: it is reset to "1.2.5" with the cache and otherwise keeps
// a value already stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalVersionInit,
    ::testing::Values(
        InitCase{"FreshInstall", nullptr, nullptr, 3, 5, {}, "1.2.5", false},
        InitCase{"FreshInstallKeepsShownVersion", nullptr, "1.2.9", 3, 5, {}, "1.2.9", false},
        InitCase{"CacheAhead",
                 "3;7;lua/main,roles/a",
                 "1.2.7",
                 3,
                 7,
                 {"lua/main", "roles/a"},
                 "1.2.7",
                 false},
        InitCase{"NewerPackageClearsCache", "2;7;a/b", "1.1.7", 3, 5, {}, "1.2.5", true},
        InitCase{"NewerResourceClearsCache", "3;4;a/b", "1.2.4", 3, 5, {}, "1.2.5", true},
        InitCase{"EmptyAppFieldCountsAsOlder", ";7;a/b", "1.2.7", 3, 5, {}, "1.2.5", true},
        // A damaged file counts as absent: the installed versions, nothing deleted.
        InitCase{"BadResourceField", "3;x7;a/b", "1.2.7", 3, 5, {}, "1.2.7", false},
        InitCase{"TooFewFields", "3;7", nullptr, 3, 5, {}, "1.2.5", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalVersion, SettingTheVersionWritesTheWholeFile) {
    mgr->InitLocalVer();
    mgr->_updateVersion = {"lua/main", "roles/a"};
    // InitLocalVer has created no folder, so the write below has to make it itself.
    ASSERT_FALSE(fs::exists(cacheDir));
    EXPECT_TRUE(mgr->SetLocalUpdateVer(6));
    EXPECT_EQ(ReadVersionFile(), "3;6;lua/main,roles/a");
    mgr->_updateVersion.push_back("ui/b");
    EXPECT_TRUE(mgr->SetLocalUpdateVer(7));
    EXPECT_EQ(ReadVersionFile(), "3;7;lua/main,roles/a,ui/b");

    // A new run reads back what was written.
    VersionMgr next;
    // The second manager has none of the first one's fields, and the installed resource version is
    // 5, so 7 and the three paths can only come from the file.
    next.InitLocalVer();
    EXPECT_EQ(next.localUpdateVer(), 7);
    EXPECT_EQ(next._updateVersion, (std::vector<std::string>{"lua/main", "roles/a", "ui/b"}));
}

// Pins down a write that goes through "versionData.tmp" and replaces the target only when
// complete, so a reader meets either the old text or the new one.
TEST_F(LocalVersion, ACutOffWriteLeavesThePreviousFile) {
    WriteVersionFile("3;6;lua/main");
    // A write that died half-way leaves only its temporary file behind.
    {
        std::FILE* f = std::fopen((VersionFile().string() + ".tmp").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("3;7;lua/ma", f);
        std::fclose(f);
    }
    mgr->InitLocalVer();
    EXPECT_EQ(mgr->localUpdateVer(), 6);
    EXPECT_EQ(mgr->_updateVersion, std::vector<std::string>{"lua/main"});

    // The next write replaces the stale temporary file and the target whole.
    EXPECT_TRUE(mgr->SetLocalUpdateVer(7));
    EXPECT_EQ(ReadVersionFile(), "3;7;lua/main");
    EXPECT_FALSE(fs::exists(VersionFile().string() + ".tmp"));

    // A write that cannot complete leaves the file as it was; the version in memory moves on.
    fs::create_directories(VersionFile().string() + ".tmp/blocker");
    EXPECT_FALSE(mgr->SetLocalUpdateVer(8));
    // Memory says 8 while the file still says 7; only the false result tells the caller that a new
    // start would read 7.
    EXPECT_EQ(mgr->localUpdateVer(), 8);
    EXPECT_EQ(ReadVersionFile(), "3;7;lua/main");
}

TEST_F(LocalVersion, AddNewVersionRecordsEachEntryOnceWithoutExtension) {
    mgr->_updateVersion = {"lua/main"};
    // Names are cut at the first dot: "Roles/A.b.kiln3d" becomes "Roles/A", which "Roles/A.kiln3d"
    // has already added by then, and "lua/main.bytes" meets the entry present from the start. Six
    // names therefore add four entries.
    mgr->AppendNewVersion({"lua/main.bytes", "Roles/A.b.kiln3d", "/ui/c.bytes", "\\fx\\d.kiln3d",
                           "noext", "Roles/A.kiln3d"});
    mgr->AddNewVersion();
    // Added from the last entry to the first; a leading separator of the pack is dropped.
    EXPECT_EQ(mgr->_updateVersion,
              (std::vector<std::string>{"lua/main", "Roles/A", "noext", "fx\\d", "ui/c"}));
    // The pending list is emptied once recorded, so a second call would have nothing to add.
    EXPECT_TRUE(mgr->NewVersionSnapshot().empty());
}

TEST_F(LocalVersion, HasUpdateReadsTheFileAndMatchesEitherSeparator) {
    // The same manager must see the file written further down, so the answer without a file may
    // not be remembered as final.
    EXPECT_FALSE(mgr->HasUpdate("roles/x"));  // no file
    EXPECT_FALSE(mgr->GetUpdateAssetsPath("roles/x").has_value());

    WriteVersionFile("3;7;roles\\x,lua/main");
    EXPECT_TRUE(mgr->HasUpdate("roles/x"));
    EXPECT_TRUE(mgr->HasUpdate("lua/main"));
    // An entry has to match as a whole; being a leading folder of "lua/main" is not enough.
    EXPECT_FALSE(mgr->HasUpdate("lua"));
    EXPECT_FALSE(mgr->HasUpdate("roles/y"));
    // The answer is the common cache address, not the path of the single bundle.
    EXPECT_EQ(mgr->GetUpdateAssetsPath("lua/main"), AssetConst::www_localCacheURI);
    // Entries keep the separator they have in the file; only the comparison treats both alike.
    EXPECT_EQ(mgr->_updateVersion, (std::vector<std::string>{"roles\\x", "lua/main"}));
}

TEST_F(LocalVersion, UpdatedBundlesLoadFromTheCache) {
    WriteVersionFile("3;7;roles/hero");
    fs::create_directories(cacheDir + "roles");
    // Callers name the bundle without extension, while the file on disk carries ".kiln3d".
    kiln::test::BundleBuilder("roles/hero")
        .Text("hero", "hi")
        .WriteTo(cacheDir + "roles/hero.kiln3d");
    kiln::engine::AssetBundle* bundle = mgr->GetUpdateAssets("roles/hero", AssetType::role);
    ASSERT_NE(bundle, nullptr);
    bundle->Unload(true);

    // Two ways to a null bundle: a name the version file does not list, and a direct cache load
    // with no file behind it.
    EXPECT_EQ(mgr->GetUpdateAssets("roles/other", AssetType::role), nullptr);
    EXPECT_EQ(mgr->CreateFromCache("roles/gone"), nullptr);
}

TEST_F(LocalVersion, BundleLoaderQuestionsReachTheShellInstance) {
    WriteVersionFile("3;7;roles/hero");
    fs::create_directories(cacheDir + "roles");
    kiln::test::BundleBuilder("roles/hero")
        .Text("hero", "hi")
        .WriteTo(cacheDir + "roles/hero.kiln3d");
    // From here the static questions are answered by VersionMgr::instance(), not by the fixture's
    // mgr; the two share the files on disk.
    VersionMgr::InstallUpdateQueries();
    EXPECT_EQ(Core::UpdateQueries::UpdateAssetsPath("roles/hero"), AssetConst::www_localCacheURI);
    // The static form returns a plain string, so "not updated" is an empty text where
    // GetUpdateAssetsPath gives an empty optional.
    EXPECT_EQ(Core::UpdateQueries::UpdateAssetsPath("roles/other"), "");
    kiln::engine::AssetBundle* bundle = Core::UpdateQueries::UpdateAssets("roles/hero");
    ASSERT_NE(bundle, nullptr);
    bundle->Unload(true);
    // The instance and the installed questions are process-wide and would otherwise carry over
    // into later tests.
    VersionMgr::instance()->Clear();
    Core::UpdateQueries::Reset();
}

TEST_F(LocalVersion, DeleteCacheRemovesTheUpdateKeysAndTheFolder) {
    WriteVersionFile("3;7;a");
    for (const char* key :
         {"LOCAL_SHOW_VERSION", "LOCAL_APP_DECODE_FLG", "LOCAL_APP_SPLIT_FLG",
          "LOCAL_APP_SPLIT_FLG_1", "LOCAL_APP_SPLIT_FLG_2", "LOCAL_APP_SPLIT_SCENE_FLG", "OTHER"})
        Prefs()->SetString(key, "1");
    // Set by hand to a value no installed record supplies, so the last check can tell a kept field
    // from a reset one.
    mgr->_localVer = 7;

    EXPECT_TRUE(mgr->DeleteCache());
    EXPECT_FALSE(fs::exists(cacheDir));
    for (const char* key :
         {"LOCAL_SHOW_VERSION", "LOCAL_APP_DECODE_FLG", "LOCAL_APP_SPLIT_FLG",
          "LOCAL_APP_SPLIT_FLG_1", "LOCAL_APP_SPLIT_FLG_2", "LOCAL_APP_SPLIT_SCENE_FLG"})
        EXPECT_FALSE(Prefs()->HasKey(key)) << key;
    // Keys are removed by name; the store as a whole is not wiped.
    EXPECT_TRUE(Prefs()->HasKey("OTHER"));
    EXPECT_EQ(mgr->localUpdateVer(), 7);  // fields in memory stay
}

}  // namespace
