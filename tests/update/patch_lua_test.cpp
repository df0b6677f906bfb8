/*
 * Runs a Lua script against the bound version manager and checks the globals it leaves behind from
 * C++. The fixture first installs an in-memory preference store and points the global cache
 * address into a temporary folder, and its destructor undoes both.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "assets/AssetConst.h"
#include "core/MemoryPreferenceStore.h"
#include "core/Util.h"
#include "httploader_lua_fixture.h"
#include "support/TempDir.h"
#include "update/VersionMgr.h"

namespace {

namespace fs = std::filesystem;

// The patch members the scripts reach: the updated-file questions, the cache reset and the
// read-only local version.
class PatchLua : public updatetest::UpdateLuaFixture {
protected:
    PatchLua() {
        Util::SetPreferenceStore(std::make_shared<Core::MemoryPreferenceStore>());
        savedCache = AssetConst::localCacheURI;
        // The closing slash is needed because file names are appended directly, as in
        // localCacheURI + "versionData".
        AssetConst::localCacheURI = (dir.Path() / "cache").string() + "/";
    }
    ~PatchLua() override {
        AssetConst::localCacheURI = savedCache;
        Util::SetPreferenceStore(nullptr);
    }

    kiln::test::TempDir dir;
    std::string savedCache;
};

TEST_F(PatchLua, UpdatedFileQuestionsAndCacheReset) {
    // The file holds a single backslash, so asking for 'roles/x' also covers the separator
    // matching.
    dir.Write("cache/versionData", "3;7;roles\\x");
    Util::GetPreferenceStore()->SetString("LOCAL_SHOW_VERSION", "1.2.7");
    // The questions must come before DeleteCache, which takes the version file away. Results are
    // Lua globals because Eval reads them after the chunk has ended.
    Run(R"(
m = Core.VersionMgr.New()
has = m:HasUpdate('roles/x')
hasNot = m:HasUpdate('roles/y')
path = m:GetUpdateAssetsPath('roles/x')
noPath = m:GetUpdateAssetsPath('roles/y') == nil
version = m.localUpdateVer
versionFile = m.localVersionPath
deleted = m:DeleteCache()
)");
    EXPECT_TRUE(Eval<bool>("has"));
    EXPECT_FALSE(Eval<bool>("hasNot"));
    EXPECT_EQ(Eval<std::string>("path"), AssetConst::www_localCacheURI);
    EXPECT_TRUE(Eval<bool>("noPath"));
    EXPECT_EQ(Eval<int>("version"), -1);  // not read before Init
    EXPECT_EQ(Eval<std::string>("versionFile"), AssetConst::localCacheURI + "versionData");
    EXPECT_TRUE(Eval<bool>("deleted"));
    EXPECT_FALSE(fs::exists(dir.Path() / "cache"));
    EXPECT_FALSE(Util::GetPreferenceStore()->HasKey("LOCAL_SHOW_VERSION"));
}

}  // namespace
