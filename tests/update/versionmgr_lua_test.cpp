#include <gtest/gtest.h>

#include <string>

#include "httploader_lua_fixture.h"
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

}  // namespace
