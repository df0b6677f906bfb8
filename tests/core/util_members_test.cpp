// Util's scene queries, memory clearing, Lua calls and download line.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetConst.h"
#include "core/MemoryPreferenceStore.h"
#include "core/Util.h"
#include "engine/GC.h"
#include "engine/Resources.h"
#include "engine/Scenes.h"
#include "engine_fixture.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"
#include "update/VersionMgr.h"

namespace {

using enginetest::CountOf;
using enginetest::EngineFixture;
using kiln::engine::Scenes;
using kiln::test::CapturedLog;

// The full key under which the line is stored. Tests use it to read and seed the store directly,
// so what SetLineNum writes is checked apart from what GetLineNum returns.
const std::string kLineKey = std::string(Util::KEY_PREFIX) + AssetConst::key_line_num;

// The download-line neighbours replaced by recorders; the row's compress mode is chosen per test.
class UtilLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Util::SetPreferenceStore(store);
        savedCdn = AssetConst::is_use_cdn_in_aab;
        Util::LineServices s;
        // Reads the member at call time, so a test can change mode after SetUp and the next Util
        // call sees it.
        s.compressMode = [this] { return mode; };
        s.curSplit = [] { return 3; };
        // The recorders share one list, so a test can check the order of calls across services as
        // well as the calls themselves.
        s.startLoadSplit = [this](int32_t n) { calls.push_back("start " + std::to_string(n)); };
        s.removePackBySplitNum = [this](int32_t n) {
            calls.push_back("remove " + std::to_string(n));
        };
        s.clearUpdateCache = [this] { calls.push_back("clear"); };
        Util::SetLineServices(std::move(s));
    }
    // The installed lambdas hold this fixture's address, so they must be taken out of Util before
    // the fixture is destroyed. The flag is static and is put back for the same reason: later
    // tests share it.
    void TearDown() override {
        Util::SetLineServices({});
        Util::SetPreferenceStore(nullptr);
        AssetConst::is_use_cdn_in_aab = savedCdn;
    }

    std::shared_ptr<Core::MemoryPreferenceStore> store =
        std::make_shared<Core::MemoryPreferenceStore>();
    std::string mode = "aab";
    std::vector<std::string> calls;
    bool savedCdn = false;
};

TEST_F(UtilLineTest, SetLineNumOnAnAssetPackEditionSwitchesTheLineAndReloadsTheSplit) {
    CapturedLog log;
    Util::SetLineNum(2);
    EXPECT_TRUE(log.Contains("Util.SetLineNum() line_num:2,compress_mode:aab"));
    // The current split's pack goes before the split is loaded again from the content network.
    EXPECT_EQ(calls, (std::vector<std::string>{"remove 3", "start 3"}));
    EXPECT_TRUE(AssetConst::is_use_cdn_in_aab);
    EXPECT_EQ(store->GetInt(kLineKey, 0), 2);
    EXPECT_EQ(Util::GetLineNum(), 2);

    // Emptied so that the next comparison covers the second switch alone.
    calls.clear();
    Util::SetLineNum(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start 3"}));  // no pack removed
    EXPECT_FALSE(AssetConst::is_use_cdn_in_aab);
    EXPECT_EQ(store->GetInt(kLineKey, 0), 1);
    EXPECT_EQ(Util::GetLineNum(), 1);

    // Any number but 2 means the platform's asset packs.
    Util::SetLineNum(7);
    // The stored value is the line chosen, not the number passed in: 7 is saved as 1.
    EXPECT_EQ(store->GetInt(kLineKey, 0), 1);
    EXPECT_EQ(Util::GetLineNum(), 1);
}

TEST_F(UtilLineTest, OtherEditionsOnlyLogAndReadLineZero) {
    mode = "lz4";
    AssetConst::is_use_cdn_in_aab = true;
    store->SetInt(kLineKey, 2);
    CapturedLog log;
    Util::SetLineNum(1);
    EXPECT_TRUE(log.Contains("Util.SetLineNum() line_num:1,compress_mode:lz4"));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(AssetConst::is_use_cdn_in_aab);
    EXPECT_EQ(store->GetInt(kLineKey, 0), 2);
    // The store still holds 2, but in this mode the stored line is not reported.
    EXPECT_EQ(Util::GetLineNum(), 0);
}

TEST_F(UtilLineTest, ClearCacheClearsAndOnAssetPackEditionsRemovesEveryPack) {
    store->SetInt(kLineKey, 2);
    Util::ClearCache();
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "remove 1", "remove 2", "remove 3"}));
    // Clearing also drops the line from 2 back to 1, so the content network is no longer the saved
    // choice.
    EXPECT_EQ(store->GetInt(kLineKey, 0), 1);

    mode = "lz4";
    calls.clear();
    store->SetInt(kLineKey, 2);
    Util::ClearCache();
    EXPECT_EQ(calls, (std::vector<std::string>{"clear"}));
    EXPECT_EQ(store->GetInt(kLineKey, 0), 2);
}

// Without a clearer installed, ClearCache runs the update's own clearing once per run.
TEST(UtilClearCacheTest, TheDefaultClearsTheDownloadCacheOncePerRun) {
    kiln::test::TempDir cache;
    auto store = std::make_shared<Core::MemoryPreferenceStore>();
    Util::SetPreferenceStore(store);
    Util::LineServices s;
    // Only the mode is supplied. clearUpdateCache stays empty, which selects the default clearing,
    // and lz4 keeps the pack removal out of this test.
    s.compressMode = [] { return std::string("lz4"); };
    Util::SetLineServices(std::move(s));
    const std::string savedCache = AssetConst::localCacheURI;
    Core::VersionMgr* mgr = Core::VersionMgr::instance();
    const bool savedFlag = mgr->clearCacheFlg;
    // The manager is shared and this flag marks the clearing as done, so it is lowered first in
    // case an earlier test has already raised it.
    mgr->clearCacheFlg = false;
    // The default clearing deletes real files, so the cache path is moved into the temporary
    // directory before ClearCache runs.
    AssetConst::localCacheURI = cache.Path().string() + "/assets/";
    cache.Write("assets/lua/lua.kiln3d", "bundle");
    store->SetString(Core::VersionMgr::LOCAL_APP_DECODE_FLG, "1.0");

    Util::ClearCache();
    EXPECT_FALSE(std::filesystem::exists(AssetConst::localCacheURI));
    EXPECT_FALSE(store->HasKey(Core::VersionMgr::LOCAL_APP_DECODE_FLG));
    EXPECT_TRUE(mgr->clearCacheFlg);

    cache.Write("assets/lua/lua.kiln3d", "downloaded again");
    Util::ClearCache();
    // The flag is now set, so the second call must leave the newly written file in place.
    EXPECT_TRUE(std::filesystem::exists(cache.Path() / "assets/lua/lua.kiln3d"));

    // The checks above are all EXPECT, which carry on after a failure, so a failed check still
    // reaches these restores.
    mgr->clearCacheFlg = savedFlag;
    AssetConst::localCacheURI = savedCache;
    Util::SetLineServices({});
    Util::SetPreferenceStore(nullptr);
}

TEST(UtilMemoryTest, ClearMemoryUnloadsUnusedAssetsThenCollects) {
    // The counters run for the whole process and other tests may have raised them, so only the
    // difference is compared.
    const int unloads = kiln::engine::Resources::UnloadUnusedAssetsCount();
    const int collections = kiln::engine::GC::CollectionCount();
    Util::ClearMemory();
    EXPECT_EQ(kiln::engine::Resources::UnloadUnusedAssetsCount(), unloads + 1);
    EXPECT_EQ(kiln::engine::GC::CollectionCount(), collections + 1);
}

// Scripts that reach Util through the running Lua client.
constexpr const char* kMethodLua = R"lua(
Panel = {}
function Panel.OnClick(args, extra)
  Engine.AddContentToErrorLog("click " .. #args .. " " .. args[1] .. " " .. tostring(extra))
end
function Main() end
function Probe()
  Util.CallMethod("Panel(Clone)", "OnClick(Clone)", {"a", "b"})
  Util.CallMethod("Nobody", "Here", {})
  Engine.AddContentToErrorLog("scene " .. tostring(Util.isLogin) .. " " .. tostring(Util.isMain)
    .. " " .. tostring(Util.isFight))
end
)lua";

class UtilLuaTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        kiln::engine::Application::SetPaths(package.Path().string(), {});
        for (const char* name : {"login", "main", "fight", "other"})
            package.Write(std::string("scenes/") + name + ".json",
                          std::string(R"({"name": ")") + name + R"(", "objects": []})");
        Scenes::SetBuildScenes({"login", "main", "fight", "other"});
        // The script and the scene files are written before StartUp, so they are in place when the
        // engine starts.
        scripts.Write("Main.lua", kMethodLua);
        engine->StartUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // call into Lua without checking for a client again.
        ASSERT_NE(LuaClientTovi::Current(), nullptr);
    }
    kiln::test::TempDir package;
};

TEST_F(UtilLuaTest, CallMethodStripsCloneAndPassesTheArrayAlone) {
    LuaClientTovi::CallLuaFunction("Probe");
    // "Panel(Clone)" and "OnClick(Clone)" must reach Panel.OnClick. The 2 and the a show that the
    // array arrived as one table, and the nil shows that no second argument followed it.
    EXPECT_EQ(CountOf(Engine::GetLogError(), "click 2 a nil"), 1) << Engine::GetLogError();
}

TEST_F(UtilLuaTest, SceneQueriesFollowTheActiveScene) {
    struct Case {
        const char* scene;
        const char* line;
    } cases[] = {
        {"login", "scene true false false"},
        {"main", "scene false true false"},
        {"fight", "scene false false true"},
        {"other", "scene false false false"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Scenes::LoadScene(std::string(c.scene)));
        // Probe appends to the log on each call, so it is emptied to make the count cover this
        // scene alone. The scene line comes after the call to the absent Nobody.Here, so finding
        // it also shows that such a call does not stop the script.
        Engine::SetLogError({});
        LuaClientTovi::CallLuaFunction("Probe");
        EXPECT_EQ(CountOf(Engine::GetLogError(), c.line), 1) << c.scene << Engine::GetLogError();
    }
}

}  // namespace
