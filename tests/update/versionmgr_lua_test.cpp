#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/AssetConst.h"
#include "engine/AssetBundle.h"
#include "httploader_lua_fixture.h"
#include "support/BundleBuilder.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"
#include "update/GameBuildConfig.h"
#include "update/VersionMgr.h"

namespace {

using Core::VersionMgr;
using updatetest::UpdateLuaFixture;

class VersionMgrLua : public UpdateLuaFixture {};

TEST_F(VersionMgrLua, CallbackVariablesTakeLuaFunctionsAndGiveThemBack) {
    Run(R"(
m = Core.VersionMgr.New()
f = function() completed = (completed or 0) + 1 end
m.onComplete = f
m.onError = function(kind, text) errKind = kind; errText = text end
m.onState = function(s) states = (states or "") .. s .. "," end
sameBack = m.onComplete == f
m.state = 5
m.state = 5
)");
    EXPECT_TRUE(Eval<bool>("sameBack"));
    EXPECT_EQ(Eval<std::string>("states"), "5,");  // only a change is told
    EXPECT_EQ(Eval<int>("m.state"), 5);
    auto* m = Eval<VersionMgr*>("m");
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m, VersionMgr::instance());
    EXPECT_EQ(m->state(), VersionMgr::UpdateState::done);
    ASSERT_TRUE(m->onComplete);
    m->onComplete();
    m->onError(VersionMgr::ErrorType::io, "disk full");
    EXPECT_EQ(Eval<int>("completed"), 1);
    EXPECT_EQ(Eval<int>("errKind"), 2);
    EXPECT_EQ(Eval<std::string>("errText"), "disk full");
    Run("m.onComplete = nil");
    EXPECT_FALSE(m->onComplete);
    EXPECT_TRUE(Eval<bool>("m.onComplete == nil"));
}

TEST_F(VersionMgrLua, FieldsStaticsAndReadOnlyVariables) {
    const int splitNum = VersionMgr::SPLIT_NUM;
    Run(R"(
m = Core.VersionMgr.instance
m.curSplit = 3
Core.VersionMgr.SPLIT_NUM = 7
key = Core.VersionMgr.LOCAL_SHOW_VERSION_KEY
random = Core.VersionMgr.GetRandomString(12)
sameInstance = Core.VersionMgr.instance == m
)");
    EXPECT_EQ(VersionMgr::instance()->curSplit, 3);
    EXPECT_EQ(VersionMgr::SPLIT_NUM, 7);
    EXPECT_EQ(Eval<std::string>("key"), "LOCAL_SHOW_VERSION");
    EXPECT_EQ(Eval<std::string>("random").size(), 12u);
    EXPECT_TRUE(Eval<bool>("sameInstance"));
    EXPECT_FALSE(Eval<bool>("m._preDownLoad"));
    VersionMgr::SPLIT_NUM = splitNum;
    VersionMgr::instance()->curSplit = 1;

    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"Core.VersionMgr.instance = nil",
         "attempt to assign read-only variable Core.VersionMgr.instance"},
        {"Core.VersionMgr.LOCAL_APP_SPLIT_FLG = 'x'",
         "attempt to assign read-only variable Core.VersionMgr.LOCAL_APP_SPLIT_FLG"},
        {"m.localUpdateVer = 4",
         "attempt to assign read-only variable Core.VersionMgr.localUpdateVer"},
        {"m._preDownLoad = true",
         "attempt to assign read-only variable Core.VersionMgr._preDownLoad"},
        {"m:GetSDKValueByKey('a', 'b', 'c')",
         "invalid arguments to method: Core.VersionMgr.GetSDKValueByKey"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.code), c.error) << c.code;
}

TEST_F(VersionMgrLua, StartUpdateTakesLuaFunctionsAndNils) {
    // Without the update and with no preload list the machine is done at once: the state and
    // completion functions from Lua hear of it, the nils stay empty.
    Run(R"(
m = Core.VersionMgr.New()
m:StartUpdate(function() done = true end, nil, function(s) states = (states or "") .. s .. "," end,
              nil, false, nil, nil)
)");
    auto* m = Eval<VersionMgr*>("m");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Eval<std::string>("tostring(states)"), "5,");
    for (int i = 0; i < 5 && !Eval<bool>("done == true"); ++i) m->Step();  // AfterDone completes
    EXPECT_TRUE(Eval<bool>("done"));
    m->Clear();
}

TEST_F(VersionMgrLua, BuildConfigIsReadAsACopyAndAssignedFromLua) {
    Run("m = Core.VersionMgr.New()");
    auto* m = Eval<VersionMgr*>("m");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(Eval<bool>("m.gbc == nil"));

    Assets::Scripts::Help::GameBuildConfig read;
    read.is_aab = true;
    read.compress_mode = "lz4";
    m->gbc = read;
    Run(R"(
c = m.gbc
aab, obb, mode = c.is_aab, c.is_obb, c.compress_mode
c.is_obb = true  -- a copy: the machine's configuration stays
)");
    EXPECT_TRUE(Eval<bool>("aab"));
    EXPECT_FALSE(Eval<bool>("obb"));
    EXPECT_EQ(Eval<std::string>("mode"), "lz4");
    EXPECT_FALSE(m->gbc->is_obb);

    Run(R"(
n = Assets.Scripts.Help.GameBuildConfig.New()
defaults = tostring(n.is_obb) .. tostring(n.is_aab) .. tostring(n.is_use_new_api) .. n.compress_mode
n.is_obb = true
n.is_use_new_api = true
m.gbc = n
)");
    EXPECT_EQ(Eval<std::string>("defaults"), "falsefalsefalsedefualt");
    ASSERT_TRUE(m->gbc.has_value());
    EXPECT_TRUE(m->gbc->is_obb);
    EXPECT_TRUE(m->gbc->is_use_new_api);
    EXPECT_FALSE(m->gbc->is_aab);
    EXPECT_EQ(m->gbc->compress_mode, "defualt");

    Run("m.gbc = nil");
    EXPECT_FALSE(m->gbc.has_value());
    EXPECT_EQ(ErrorOf("m.gbc = 3"), "invalid value for variable: Core.VersionMgr.gbc");
}

TEST_F(VersionMgrLua, CreateFromCacheGivesABundleTheScriptsCanUse) {
    kiln::test::TempDir dir;
    const std::string savedCache = AssetConst::localCacheURI;
    AssetConst::localCacheURI = dir.Path().string() + "/";
    std::filesystem::create_directories(dir.File("ui"));
    kiln::test::BundleBuilder("ui/main")
        .Text("hello", "hi there")
        .Text("second", "2")
        .WriteTo(dir.File(std::string("ui/main") + AssetConst::BUNDLE_EXTENSION));

    kiln::test::CapturedLog log;
    Run(R"(
m = Core.VersionMgr.New()
b = m:CreateFromCache("ui/main")
names = table.concat(b:GetAllAssetNames(), ",")
a = b:LoadAsset("hello")
assetName = a.name
none = b:LoadAsset("absent") == nil
missing = m:CreateFromCache("ui/absent") == nil
b:Unload(true)
bundleGone = IsNull(b)
assetGone = IsNull(a)
)");
    EXPECT_EQ(Eval<std::string>("names"), "hello,second");
    EXPECT_EQ(Eval<std::string>("assetName"), "hello");
    EXPECT_TRUE(Eval<bool>("none"));
    EXPECT_TRUE(Eval<bool>("missing"));
    EXPECT_TRUE(Eval<bool>("bundleGone"));
    EXPECT_TRUE(Eval<bool>("assetGone"));
    EXPECT_EQ(ErrorOf("b:GetAllAssetNames()"), "attempt to index GetAllAssetNames on a nil value");
    EXPECT_TRUE(kiln::engine::AssetBundle::GetAllLoadedAssetBundles().empty());
    bool logged = false;
    for (const auto& [type, line] : log.Lines())
        logged = logged || line.find("createFromCache not found:") != std::string::npos;
    EXPECT_TRUE(logged);

    // Unload(false) keeps the loaded assets usable.
    Run(R"(
b = m:CreateFromCache("ui/main")
a = b:LoadAsset("second")
b:Unload(false)
kept = not IsNull(a) and a.name == "second" and IsNull(b)
)");
    EXPECT_TRUE(Eval<bool>("kept"));
    AssetConst::localCacheURI = savedCache;
}

}  // namespace

namespace {

TEST_F(VersionMgrLua, SplitPackQuestionsAndTheSplitDownloadReachTheScripts) {
    Run(R"(
m = Core.VersionMgr.New()
m:SetCurSplit(2)
cur = m:GetCurSplit()
m:AddSceneSpilt("town", 1)
town = m:IsSceneLoaded("town")
complete = m:GetSplitCompleteNum()
inApp = m:InAppSource("Roles/A")
m:AppSplitLoad(function() end, nil, nil, nil,
               function(k, t) end, 0, false, 1, 4096)
state = m.state
)");
    EXPECT_EQ(Eval<int>("cur"), 2);
    EXPECT_FALSE(Eval<bool>("town"));  // no split flag for the installed version
    EXPECT_EQ(Eval<int>("complete"), AssetConst::appSplit ? 0 : VersionMgr::SPLIT_NUM);
    EXPECT_EQ(Eval<bool>("inApp"), !AssetConst::appSplit);  // nothing of it is installed here
    EXPECT_EQ(Eval<int>("state"), static_cast<int>(VersionMgr::UpdateState::loadAppSplit));
    Eval<VersionMgr*>("m")->Clear();
}

}  // namespace
