#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/Util.h"
#include "support/CapturedLog.h"
#include "support/FaultServer.h"
#include "support/NginxServer.h"
#include "update/versionmgr_fixture.h"

namespace {

using Core::VersionMgr;

// The status reply: {"isbos": Base64 of an inner object of wrapped members}.
std::string StatusReply(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string inner = "{";
    for (const auto& [k, v] : members) {
        if (inner.size() > 1) inner += ",";
        inner += "\"" + k + "\":\"" + v + "\"";
    }
    inner += "}";
    return "{\"isbos\":\"" + Util::Encode(inner) + "\"}";
}

std::pair<std::string, std::string> StatusMember(char digit) {
    return {"abcdsstatusvwxyq", std::string("fghii") + digit + "klmno"};
}

std::pair<std::string, std::string> UrlMember(const std::string& url) {
    return {"abcdsurlvwxyq", "fghij" + url + "klmno"};
}

class StatusCheck : public VersionMgrFixture {
protected:
    void SetUp() override {
        VersionMgrFixture::SetUp();
        host = nginx.Url("/post/");
        row.webUrl = nginx.Url("/upd");
        row.versionUrl = nginx.Url("/upd");
    }

    void ServeStatus(const std::string& reply) const {
        nginx.WriteFile("post/server/curTimeT", reply);
    }
    void ServeVersion(const std::string& text, const std::string& base = "upd") const {
        nginx.WriteFile(base + "/and/versionData.txt", text);
    }

    // Steps frames without advancing the engine clock until `done` holds (bounded).
    template <class F>
    bool PumpUntil(F done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            Frame(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    kiln::test::NginxServer nginx;
};

TEST_F(StatusCheck, CheckStatusSkipsToPreloadAndDone) {
    ServeStatus(StatusReply({StatusMember('1')}));
    assets["preloadFiles"] = "1;common/ui";
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return completions == 1; }));
    EXPECT_EQ(states, (std::vector<State>{State::checkServerDeliver, State::wait, State::preload,
                                          State::done}));
    EXPECT_EQ(messages, (std::vector<std::string>{"msgtolua::MSG_preload::start",
                                                  "msgtolua::MSG_preload::end"}));
    EXPECT_EQ(mgr->GetDeliverState(), 1);
    EXPECT_NE(nginx.AccessLog().find("POST /post/server/curTimeT"), std::string::npos)
        << nginx.AccessLog();
    EXPECT_EQ(nginx.AccessLog().find("versionData"), std::string::npos);

    // A second update in the same run reuses the known status: no new query.
    states.clear();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return completions == 2; }));
    EXPECT_EQ(states, (std::vector<State>{State::preload, State::done}));
}

// The inner object's text as given, Base64-wrapped into a reply.
std::string RawStatusReply(const std::string& inner) {
    return "{\"isbos\":\"" + Util::Encode(inner) + "\"}";
}

TEST_F(StatusCheck, MembersNeitherStatusNorAddressAreIgnoredWhateverTheirValue) {
    ServeStatus(
        RawStatusReply("{\"abcdecountvwxyq\":5,\"abcdeflagsvwxyq\":{\"a\":[1,true]},"
                       "\"abcdsstatusvwxyq\":\"fghii1klmno\",\"abcdenonevwxyq\":null}"));
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return completions == 1 || !errors.empty(); }));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(mgr->GetDeliverState(), 1);
}

TEST_F(StatusCheck, AStatusOrAddressThatIsNotATextEndsTheParse) {
    for (const char* inner :
         {"{\"abcdsstatusvwxyq\":1}",
          "{\"abcdsurlvwxyq\":[\"http://a/\"],\"abcdsstatusvwxyq\":\"fghii1klmno\"}"}) {
        SCOPED_TRACE(inner);
        ServeStatus(RawStatusReply(inner));
        mgr = std::make_unique<Core::VersionMgr>();
        kiln::test::CapturedLog log;
        mgr->Init();
        Start(true);
        // The reply is read and the parse ends with the failure logged (in the second reply
        // before the status member is reached): no status is learnt,
        // and the machine waits for the query's time-out.
        ASSERT_TRUE(
            PumpUntil([&] { return log.Contains("VersionMgr:_CheckServerDeliverState() "); }));
        EXPECT_EQ(mgr->deliverStatus(), EDeliverServerStatus::EDeliverServerStatus_UnInit);
        EXPECT_EQ(mgr->state(), State::checkServerDeliver);
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(StatusCheck, NormalStatusFetchesTheVersionTextAndFinishesWhenNothingIsDue) {
    ServeStatus(StatusReply({StatusMember('0')}));
    ServeVersion("and;3;1.2;5=0;1.2.5;30;;");
    assets["preloadFiles"] = ";common/ui,common/font";
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return completions == 1; }));
    EXPECT_EQ(states, (std::vector<State>{State::checkServerDeliver, State::wait, State::check,
                                          State::preload, State::done}));
    // Nothing is due, so no patch milestone: only the preload's, in order.
    EXPECT_EQ(messages, (std::vector<std::string>{"msgtolua::MSG_preload::start",
                                                  "msgtolua::MSG_preload::end"}));
    EXPECT_EQ(preloaded.size(), 2u);
    EXPECT_EQ(extraData, std::vector<std::string>{"20:{\"msg\":\"1\", \"loadType\":\"1\"}"});
    EXPECT_EQ(remoteVersionData, "and;3;1.2;5=0;1.2.5;30;;");
    EXPECT_TRUE(errors.empty());
    // The first run writes the row's addresses into the override files.
    EXPECT_EQ(dir.Read("cache/sourcesUpdateURL.txt"), row.webUrl);
    EXPECT_EQ(dir.Read("cache/versionFileURL.txt"), row.versionUrl);
}

TEST_F(StatusCheck, CheckedUpdateCallbackGetsTheAnswerAndTheMachineWaits) {
    ServeStatus(StatusReply({StatusMember('0')}));
    ServeVersion("and;3;1.2;5=0,6=10240,7=20480;1.2.7;30;;");
    mgr->Init();
    Start(true, /*withChecked=*/true);
    ASSERT_TRUE(PumpUntil([&] { return !checkedAnswers.empty(); }));
    EXPECT_EQ(checkedAnswers, std::vector<bool>{true});
    EXPECT_EQ(mgr->state(), State::wait);
    EXPECT_EQ(mgr->GetUpdateTotal(), 30720);
}

TEST_F(StatusCheck, NewerApplicationIsOfferedEvenWithPatchesDue) {
    ServeStatus(StatusReply({StatusMember('0')}));
    ServeVersion("and;4;1.3;5=0,6=10;1.3.6;40;;=0;@http://127.0.0.1:1/x@y");
    mgr->Init();
    const std::string before = VersionMgr::versionFileURL();
    Start(true, true, /*withAppUpdate=*/true);
    ASSERT_TRUE(PumpUntil([&] { return !appAnswers.empty(); }));
    EXPECT_EQ(appAnswers, std::vector<bool>{true});
    EXPECT_TRUE(checkedAnswers.empty());
    EXPECT_EQ(mgr->state(), State::wait);
    EXPECT_EQ(VersionMgr::versionFileURL(), before);  // the suffix is not applied then
    EXPECT_EQ(mgr->appUpdateURL(), nginx.Url("/upd/and/appUrlConfig.txt"));
}

TEST_F(StatusCheck, OverrideFilesInTheCacheWinOverTheRow) {
    ServeStatus(StatusReply({StatusMember('0')}));
    ServeVersion("and;3;1.2;5=0;1.2.5;30;;", "moved");
    dir.Write("cache/versionFileURL.txt", "  " + nginx.Url("/moved") + "\n");
    dir.Write("cache/sourcesUpdateURL.txt", nginx.Url("/packs") + "\n");
    mgr->Init();
    EXPECT_EQ(VersionMgr::versionFileURL(), nginx.Url("/moved"));
    EXPECT_EQ(VersionMgr::sourcesUpdateURL(), nginx.Url("/packs"));
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return completions == 1; }));
    EXPECT_NE(nginx.AccessLog().find("GET /moved/and/versionData.txt HTTP/1.1 200"),
              std::string::npos);
}

TEST_F(StatusCheck, StatusReplyMayRepointToHttpButNotToOtherSchemes) {
    ServeVersion("and;3;1.2;5=0;1.2.5;30;;", "alt");
    for (const bool acceptable : {true, false}) {
        SCOPED_TRACE(acceptable);
        const std::string target = acceptable ? nginx.Url("/alt") : "file:///etc/";
        ServeStatus(StatusReply({UrlMember(target), StatusMember('0')}));
        mgr = std::make_unique<Core::VersionMgr>();
        errors.clear();
        mgr->Init();
        Start(true, true);
        ASSERT_TRUE(PumpUntil([&] { return !checkedAnswers.empty() || !errors.empty(); }));
        checkedAnswers.clear();
        if (acceptable) {
            EXPECT_EQ(VersionMgr::versionFileURL(), target);
            EXPECT_EQ(VersionMgr::serverHotUpdate, target);
            EXPECT_TRUE(errors.empty());
        } else {
            EXPECT_EQ(VersionMgr::versionFileURL(), row.versionUrl);
            EXPECT_EQ(VersionMgr::serverHotUpdate, "");
        }
        VersionMgr::serverHotUpdate.clear();
    }
}

TEST_F(StatusCheck, VersionSuffixRepointsOnlyToHttp) {
    ServeStatus(StatusReply({StatusMember('0')}));
    for (const bool acceptable : {true, false}) {
        SCOPED_TRACE(acceptable);
        const std::string target = acceptable ? "http://127.0.0.1:1/new" : "file:///etc";
        ServeVersion("and;3;1.2;5=0;1.2.5;30;;=0;@" + target + "@http://127.0.0.1:1/second");
        mgr = std::make_unique<Core::VersionMgr>();
        row.webUrl = row.versionUrl = nginx.Url("/upd");
        std::filesystem::remove_all(dir.Path() / "cache");
        mgr->Init();
        const int before = completions;
        Start(true);
        ASSERT_TRUE(PumpUntil([&] { return completions == before + 1; }));
        const std::string expected = acceptable ? target : nginx.Url("/upd");
        EXPECT_EQ(VersionMgr::versionFileURL(), expected);
        EXPECT_EQ(VersionMgr::sourcesUpdateURL(), expected);
        EXPECT_EQ(row.webUrl, expected);
        EXPECT_EQ(row.versionUrl, expected);
        EXPECT_EQ(mgr->serverVD->updateShowVersion, "1.2.5");
    }
}

TEST_F(StatusCheck, RequestErrorsAndUnreadableTextsAreReported) {
    // No status file: the web host answers 404.
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, Kind::net);
    EXPECT_EQ(errors[0].second.rfind(host + ":", 0), 0u) << errors[0].second;
    EXPECT_EQ(mgr->state(), State::none);

    ServeStatus(StatusReply({StatusMember('0')}));
    ServeVersion("garbage");
    errors.clear();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, Kind::other);
    EXPECT_EQ(errors[0].second, mgr->remoteVersionURL() + ",res=garbage");
}

TEST_F(StatusCheck, UnknownStatusIsReportedInsteadOfWaitingForEver) {
    ServeStatus(StatusReply({StatusMember('4')}));
    mgr->Init();
    Start(true);
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].first, Kind::other);
    EXPECT_EQ(mgr->state(), State::none);
}

TEST_F(StatusCheck, FormCarriesWrappedSubChannelShowVersionAndBuildTime) {
    VersionData::SetBuildTimeLoader([] { return std::string("T9"); });
    mgr->installVD = VersionData().SetData("and;3;1.2;5=0;1.2.3;30;;");
    const auto inner = nlohmann::ordered_json::parse(Util::Decode(mgr->BuildDeliverForm()));
    std::vector<std::pair<std::string, std::string>> cut;
    for (const auto& [k, v] : inner.items()) {
        const std::string value = v.get<std::string>();
        ASSERT_GE(k.size(), 9u);
        ASSERT_GE(value.size(), 9u);
        cut.emplace_back(k.substr(4, k.size() - 9), value.substr(4, value.size() - 9));
        EXPECT_EQ((k + value).find('z'), std::string::npos);
    }
    EXPECT_EQ(cut, (std::vector<std::pair<std::string, std::string>>{
                       {"ssub_channelId", "i7"}, {"st", "s1.2.3"}, {"sbt", "sT9"}}));
    VersionData::SetBuildTimeLoader(nullptr);
}

// Time-outs against a server that never answers, driven by the engine clock.
class StatusTimeout : public VersionMgrFixture {
protected:
    kiln::test::FaultServer fault;
    kiln::test::NginxServer nginx;
};

TEST_F(StatusTimeout, StatusQueryTimesOutAfterTenSeconds) {
    host = fault.Url("/stall?");
    mgr->Init();
    Start(true);
    for (int i = 0; i < 10; ++i) Frame(1.0f);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(mgr->state(), State::checkServerDeliver);
    Frame(1.0f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::make_pair(Kind::net, host + ":load timeout"));
    EXPECT_EQ(mgr->state(), State::none);
}

TEST_F(StatusTimeout, ThirdVersionTimeOutIsReportedOnce) {
    host = nginx.Url("/post/");
    nginx.WriteFile("post/server/curTimeT", StatusReply({StatusMember('0')}));
    dir.Write("cache/versionFileURL.txt", fault.Url("/stall?v="));
    mgr->Init();
    Start(true);
    for (int i = 0; i < 2000 && mgr->state() != State::check; ++i) {
        Frame(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(mgr->state(), State::check);
    for (int i = 0; i < 7; ++i) Frame(2.0f);  // 14 s: two time-outs, each retried
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(mgr->errorCount, 2);
    for (int i = 0; i < 3 && errors.empty(); ++i) Frame(2.0f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::make_pair(Kind::net, mgr->remoteVersionURL() + " load timeout"));
    EXPECT_EQ(mgr->errorCount, 0);
    EXPECT_EQ(mgr->state(), State::none);
}

}  // namespace
