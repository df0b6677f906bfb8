/*
 * Checks how the version manager sizes an update, builds and filters addresses, moves between
 * states and reads its packaged files. The fixture supplies the manager, the packaged assets, a
 * temporary folder and the lists in which callbacks and messages are recorded. Tests of the state
 * machine fill the assets first, then call Init and Start, and advance it with Frame. They count
 * frames exactly, because reaching done and calling the completion callback happen on different
 * frames.
 */
#include <gtest/gtest.h>

#include "support/CapturedLog.h"
#include "update/versionmgr_fixture.h"

namespace {

using Core::VersionMgr;

struct CalcCase {
    // The version the client already has, written straight into _localVer; the two fields after it
    // are the expected results.
    int cacheVersion;
    std::int64_t size;
    bool bigPatch;
};

// Also serves as the gtest parameter name, which may hold only letters, digits and underscores:
// {5, 30000, true} gives from5_size30000_bigPatch. A negative number would put a minus sign in the
// name and gtest would reject it.
std::string CaseName(const CalcCase& c) {
    return "from" + std::to_string(c.cacheVersion) + "_size" + std::to_string(c.size) +
           (c.bigPatch ? "_bigPatch" : "");
}
void PrintTo(const CalcCase& c, std::ostream* os) {
    *os << CaseName(c);
}

class VersionMgrCalc : public VersionMgrFixture, public ::testing::WithParamInterface<CalcCase> {};

// Server list 5 (0), 6 (10,240), 7 (20,480), installed shown version '1.2', big patch '1.2.4' of
// 30,000 bytes: from 5 the big patch replaces the chain, from 6 two patches remain, from 7 none.
TEST_P(VersionMgrCalc, PatchSizeAndBigPatchChoice) {
    // Both records and the local version are set directly, without Init, so they have to be in
    // place before CalcUpdate runs.
    mgr->installVD = VersionData().SetData("and;3;1.2;5=0;1.2.5;30;;");
    mgr->serverVD = VersionData().SetData("and;3;1.2;5=0,6=10240,7=20480;1.2.7;30;;1.2.4=30000;");
    mgr->_localVer = GetParam().cacheVersion;
    mgr->CalcUpdate();
    // From 5 the single patches add up to 10240 + 20480 = 30720 bytes, more than the 30000 of the
    // big patch, and 30000 is expected. From 6 the expected 20480 is the entry for 7.
    EXPECT_EQ(mgr->GetUpdateTotal(), GetParam().size);
    EXPECT_EQ(mgr->_updateToLast, GetParam().bigPatch);
}

// Version 4 is not in the server's list at all: the expected result is a total of 0 and no big
// patch, the same as for the newest version, 7.
INSTANTIATE_TEST_SUITE_P(PartExamples, VersionMgrCalc,
                         ::testing::Values(CalcCase{5, 30000, true}, CalcCase{6, 20480, false},
                                           CalcCase{7, 0, false}, CalcCase{4, 0, false}),
                         [](const auto& info) { return CaseName(info.param); });

TEST(VersionMgrFormatUrl, CollapsesDoubledSlashesAfterTheScheme) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"http://h/base/", "/and/", "versionData.txt"}, "http://h/base/and/versionData.txt"},
        {{"https://h//a", "//and/", "x"}, "https://h/a/and/x"},
        {{"/cache//", "update.upk", "1.2.4"}, "/cache/update.upk1.2.4"},
        {{"a///b", "", ""}, "a//b"},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionMgr::FormatUrl("{0}{1}{2}", c.args), c.expected);
}

// Zero and negative lengths both give an empty string. The long sample makes the upper bound
// meaningful: if z were as likely as the other letters, 2000 draws would practically never miss
// it.
TEST(VersionMgrRandom, LowerCaseLettersWithoutZ) {
    EXPECT_TRUE(VersionMgr::GetRandomString(0).empty());
    EXPECT_TRUE(VersionMgr::GetRandomString(-3).empty());
    const std::string text = VersionMgr::GetRandomString(2000);
    ASSERT_EQ(text.size(), 2000u);
    for (char c : text) {
        EXPECT_GE(c, 'a');
        EXPECT_LE(c, 'y');
    }
}

TEST(VersionMgrUrls, OnlyHttpAddressesWithoutControlCharactersAreAccepted) {
    EXPECT_TRUE(VersionMgr::IsAcceptableUpdateUrl("http://cdn.example/a"));
    EXPECT_TRUE(VersionMgr::IsAcceptableUpdateUrl("HTTPS://cdn.example/a"));
    for (const char* bad : {"file:///etc/passwd", "ftp://h/a", "http://", "javascript:x",
                            "http://h/a\r\nHost: x", "http://h/a b", ""})
        EXPECT_FALSE(VersionMgr::IsAcceptableUpdateUrl(bad)) << bad;
}

TEST_F(VersionMgrFixture, EnteringTheSameStateReportsNothing) {
    mgr->onState = [this](State s) { states.push_back(s); };
    mgr->state(State::wait);
    mgr->state(State::wait);
    mgr->state(State::none);
    // Three calls leave two entries: the repeated wait is dropped before the callback is reached.
    EXPECT_EQ(states, (std::vector<State>{State::wait, State::none}));
}

TEST_F(VersionMgrFixture, WithoutUpdateAndEmptyPreloadItCompletesOnTheNextStep) {
    mgr->Init();
    Start(false);
    EXPECT_EQ(mgr->state(), State::done);
    EXPECT_EQ(states, std::vector<State>{State::done});
    // Start already reaches done, but the completion callback waits for the next frame. The second
    // Frame below shows that it is not called again once the state is back at none.
    EXPECT_EQ(completions, 0);
    Frame();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(mgr->state(), State::none);
    Frame();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(VersionMgrFixture, WithoutUpdateAListedPreloadFinishesAtItsFirstStep) {
    assets["preloadFiles"] = "1;common/ui,shader/shader";
    mgr->Init();
    Start(false);
    EXPECT_EQ(mgr->state(), State::preload);
    Frame();
    EXPECT_EQ(mgr->state(), State::done);
    // The list is passed over without any entry being reported; one frame is enough to leave the
    // preload state, however many entries are listed.
    EXPECT_TRUE(preloaded.empty());
    Frame();
    EXPECT_EQ(completions, 1);
}

// Each error kind reaches the error callback once with its text; the report clears the machine,
// so nothing more reaches the front end.
TEST_F(VersionMgrFixture, EachErrorKindReachesTheCallbackAndClears) {
    for (Kind kind : {Kind::net, Kind::io, Kind::other}) {
        errors.clear();
        states.clear();
        // The previous report dropped the callbacks, so each round has to set them again before
        // raising the next error.
        Arm();
        mgr->OnError(kind, "text " + std::to_string(static_cast<int>(kind)));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].first, kind);
        EXPECT_EQ(errors[0].second, "text " + std::to_string(static_cast<int>(kind)));
        EXPECT_EQ(states.back(), State::error);
        EXPECT_EQ(mgr->state(), State::none);
        EXPECT_FALSE(mgr->onError);
        EXPECT_FALSE(mgr->onComplete);
        Frame();
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(completions, 0);
    }
    errors.clear();
    Arm();
    // The overload without a kind counts as a network error.
    mgr->OnError("downloader failed");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, Kind::net);
}

TEST_F(VersionMgrFixture, ErrorWithoutClearKeepsTheCallbacks) {
    Arm();
    // With false as the last argument the machine stays in error and the callbacks survive, where
    // the default goes on to none and drops them.
    mgr->OnError(Kind::io, "unpack", false);
    EXPECT_EQ(mgr->state(), State::error);
    EXPECT_TRUE(mgr->onError);
}

TEST_F(VersionMgrFixture, PreloadReportsEachEntryAndPostsStartAndEnd) {
    assets["preloadFiles"] = "1;a/one,b/two,c/three";
    mgr->Init();
    Start(true);
    mgr->LoadPreload();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(preloaded, (std::vector<std::string>{"a/one", "b/two", "c/three"}));
    // Progress counts the entries finished before the current one, so it ends at 2/3 and 3/3 is
    // never reported. The third frame also moves the state to done, which leaves completion for a
    // fourth.
    EXPECT_EQ(progress, (std::vector<std::string>{"0/3", "1/3", "2/3"}));
    EXPECT_EQ(messages, (std::vector<std::string>{"msgtolua::MSG_preload::start",
                                                  "msgtolua::MSG_preload::end"}));
    EXPECT_EQ(extraData, std::vector<std::string>{"20:{\"msg\":\"1\", \"loadType\":\"1\"}"});
    EXPECT_EQ(mgr->state(), State::done);
    Frame();
    EXPECT_EQ(completions, 1);
}

TEST_F(VersionMgrFixture, CachePreloadListReplacesThePackagedOne) {
    assets["preloadFiles"] = "1;a/one,b/two";
    dir.Write("cache/preloadFiles.txt", "1;z/only");
    mgr->Init();
    Start(true);
    mgr->LoadPreload();
    Frame();
    EXPECT_EQ(preloaded, std::vector<std::string>{"z/only"});
}

TEST_F(VersionMgrFixture, BuildConfigWithAssetPacksSwitchesTheSplitMode) {
    assets["app_game_build_config"] = R"({"is_aab": true, "compress_mode": "lz4"})";
    Util::SetInt(AssetConst::key_line_num, 2);
    mgr->InitGameBuildConfig();
    ASSERT_TRUE(mgr->gbc);
    EXPECT_TRUE(mgr->gbc->is_aab);
    // A key that the file leaves out reads as false.
    EXPECT_FALSE(mgr->gbc->is_obb);
    EXPECT_EQ(row.appSpliteCompressMode, "aab");
    EXPECT_TRUE(AssetConst::is_use_cdn_in_aab);
    // This flag is static and outlives the fixture, so it is put back for the tests that follow.
    AssetConst::is_use_cdn_in_aab = false;
}

// A broken packaged version record is reported, and Init goes on as if there were none.
TEST_F(VersionMgrFixture, MalformedPackagedVersionRecordIsReportedNotThrown) {
    // The first record stops after two fields, the second has x where valid records have a number,
    // and the third names a big patch without its =size part.
    for (const char* record : {"and;3", "and;x;1.2;5=0;1.2.5", "and;3;1.2;5=0;1.2.5;30;;1.0.2;"}) {
        SCOPED_TRACE(record);
        assets["versionData"] = record;
        kiln::test::CapturedLog log;
        // A new manager for each record, so that a result left from the round before cannot
        // satisfy the checks.
        auto fresh = std::make_unique<Core::VersionMgr>();
        EXPECT_NO_THROW(fresh->Init());
        ASSERT_TRUE(fresh->installVD);
        EXPECT_EQ(fresh->installVD->GetData(), VersionData().GetData());
        EXPECT_TRUE(log.Contains("bad packaged version record")) << record;
    }
}

TEST_F(VersionMgrFixture, DamagedBuildConfigLeavesItUnset) {
    assets["app_game_build_config"] = "{not json";
    mgr->InitGameBuildConfig();
    EXPECT_FALSE(mgr->gbc);
}

}  // namespace
