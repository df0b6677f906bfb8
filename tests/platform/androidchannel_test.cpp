// The Android channel bridges through the game activity, for each channel family of the
// platform table's Android rows: login, purchase success and failure with the heartbeat pause
// of the game link, role data, account switch, logout and exit; then what single members do
// differently and the account calls' fall-backs.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "android_fixture.h"
#include "core/TickManager.h"
#include "engine/Application.h"
#include "exitpanel_fixture.h"
#include "hostsdk/ChannelSdk.h"
#include "platform/android/AndroidChannelBridge.h"
#include "platform/android/PimoSDKHelper.h"
#include "platform/android/RySDKHelper.h"
#include "support/GameTestServer.h"
#include "support/LogCatcher.h"

using namespace kiln::engine;
using kiln::test::LogCatcher;
using Tovi::Net::TcpGameClient;

namespace {

// One platform row with the prefix its bridge puts on its warnings. The name only labels the test.
struct Family {
    const char* name;
    PlatformDataEnum row;
    const char* warningName;
};
// gtest finds this through argument-dependent lookup, so it has to stay in the same namespace as
// Family.
void PrintTo(const Family& f, std::ostream* os) {
    *os << f.name;
}

class ChannelTest : public androidtest::AndroidShellTest {
protected:
    // The settings go in before the core object is made, because making it also creates the bridge
    // that talks to the activity. The cast then requires that the factory chose a channel bridge
    // for the row. Login results land in seen, so tests can check both what arrived and in what
    // order.
    void Start(PlatformDataEnum row, kiln::hostsdk::ActivitySettings s) {
        Activity(std::move(s));
        StartCore(row);
        channel = dynamic_cast<AndroidChannelBridge*>(bridge);
        ASSERT_NE(channel, nullptr);
        facade = TcpGameClientForLua::New();
        helper->SetLoginHandler([this] { seen.push_back("login ok"); },
                                [this] { seen.push_back("login failed"); });
    }
    // Pays through the front end rather than the bridge, so the heartbeat pause is part of what is
    // tested. The result shows up in seen as "paid" or as "not paid " with the reason.
    void Pay() {
        helper->Mmai(
            "{\"price\":6}", [this] { seen.push_back("paid"); },
            [this](const std::string& why) { seen.push_back("not paid " + why); });
    }
    // The engine records a requested restart in flg. Tests use this to tell a logout that restarts
    // the game from one that does not.
    bool Restarting() const { return engine->flg == Engine::kClear; }
    kiln::hostsdk::ChannelSdk& sdk() { return activity().Channel(); }

    AndroidChannelBridge* channel = nullptr;
    std::shared_ptr<TcpGameClientForLua> facade;
    Strings seen;
};

class ChannelFamilyTest : public ChannelTest, public ::testing::WithParamInterface<Family> {};

// One long session, in which later steps depend on earlier ones: the switch logs the first account
// out, so the next login gets the second. The activity's answers arrive on a later frame, so a
// Frames call stands between each request and the check of its answer.
TEST_P(ChannelFamilyTest, LogsInPaysSubmitsSwitchesAndLogsOutThroughTheActivity) {
    kiln::hostsdk::ActivitySettings s = WithAccount();
    s.purchase = kiln::hostsdk::ActivitySettings::Outcome::Success;
    Start(GetParam().row, s);
    EXPECT_EQ(channel->WarningName(), GetParam().warningName);

    helper->AutoLogin();
    EXPECT_TRUE(seen.empty());  // the answer comes on a later frame
    Frames(1);
    EXPECT_EQ(seen, Strings{"login ok"});
    EXPECT_EQ(helper->GetUserId(), "10001");
    EXPECT_EQ(helper->GetSDKToken(), "tok-1");
    EXPECT_EQ(helper->GetSdkUserName(), "kiln");

    seen.clear();
    Pay();
    // The pause is on as soon as the purchase is asked for, before any answer, and the channel's
    // answer on the next frame ends it.
    EXPECT_TRUE(facade->dotCutNet());
    Frames(1);
    EXPECT_EQ(seen, Strings{"paid"});
    EXPECT_FALSE(facade->dotCutNet());
    EXPECT_EQ(sdk().Orders(), Strings{"{\"price\":6}"});

    helper->SubmitExtraData("{\"roleId\":\"r1\",\"level\":3}", SDKHelper::TYPE_ENTER_GAME);
    // Role data is handed over within the call, so no frame is needed before looking at it.
    ASSERT_EQ(sdk().RoleData().size(), 1u);
    EXPECT_EQ(sdk().RoleData()[0].first, SDKHelper::TYPE_ENTER_GAME);
    EXPECT_EQ(sdk().RoleData()[0].second, "{\"roleId\":\"r1\",\"level\":3}");

    int switched = 0;
    helper->SwitchLogin([&] { ++switched; });
    Frames(1);
    // The callback runs once, and by then the channel has no account logged in. The game itself
    // keeps running.
    EXPECT_EQ(switched, 1);
    EXPECT_FALSE(sdk().LoggedIn());
    seen.clear();
    helper->AutoLogin();
    Frames(1);
    EXPECT_EQ(seen, Strings{"login ok"});
    // The second entry of WithAccount's list: logging in after a switch moves on to the next
    // account.
    EXPECT_EQ(helper->GetUserId(), "10002");

    // Logout while the game link is down: the game restarts without the switch flag.
    helper->LoginOut();
    Frames(1);
    EXPECT_TRUE(Restarting());
    EXPECT_FALSE(engine->IsSwitchAccount());

    // Logged out, the channel refuses to pay, and the pause ends with the failure.
    seen.clear();
    Pay();
    EXPECT_TRUE(facade->dotCutNet());
    Frames(1);
    EXPECT_EQ(seen, Strings{"not paid not logged in"});
    EXPECT_FALSE(facade->dotCutNet());
}

TEST_P(ChannelFamilyTest, DeclinedPurchaseAndTheChannelsExitDialog) {
    kiln::hostsdk::ActivitySettings s = WithAccount();
    s.purchase = kiln::hostsdk::ActivitySettings::Outcome::Fail;
    s.exitDialog = kiln::hostsdk::ActivitySettings::ExitDialog::Confirm;
    // The delay is counted in frame time: ten frames of 0.05 s make 0.5 s, short of 1.0, so
    // nothing may arrive yet. One more frame of 0.6 s brings it to 1.1 s and the answer comes.
    s.delayPurchase = 1.0;
    Start(GetParam().row, s);
    helper->AutoLogin();
    Frames(1);
    seen.clear();
    Pay();
    Frames(10, 0.05f);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(facade->dotCutNet());  // held until the channel answers
    Frames(1, 0.6f);
    EXPECT_EQ(seen, Strings{"not paid payment declined"});
    EXPECT_FALSE(facade->dotCutNet());

    // Throws away the calls made by the login and the purchase, so the next list holds those of
    // the exit alone.
    TakeCalls();
    helper->DoExit();
    // The bridge first asks whether the channel has an exit dialog and opens it only then. The
    // quit request follows on the next frame, when the dialog's confirmation arrives, and the
    // game's own panel stays closed.
    EXPECT_EQ(TakeCalls(), (Strings{"isSupportExit/0", "exit/0"}));
    EXPECT_FALSE(Application::IsQuitRequested());
    Frames(1);
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_FALSE(SDKHelper::showExitPanel);
}

TEST_P(ChannelFamilyTest, WithoutAnExitDialogTheBackKeyShowsTheQuitPanel) {
    androidtest::ExitPanelTemplate content;
    Start(GetParam().row, WithAccount());
    LogCatcher log;
    TakeCalls();
    helper->GetExitPanel();  // what the back key asks outside the scripts
    // Without an exit dialog in the settings the activity is asked but exit is not called, and the
    // game's own panel appears instead.
    EXPECT_EQ(TakeCalls(), Strings{"isSupportExit/0"});
    EXPECT_TRUE(SDKHelper::showExitPanel);
    EXPECT_NE(SDKHelper::exitPanel.Get(), nullptr);
    const std::string name = GetParam().warningName;
    // The bexa bridge gives no GetExitPanel warning, while the other families log one each. The
    // DoExit warning is expected from every family.
    EXPECT_EQ(log.Count(name + ".GetExitPanel", LogType::Warning),
              GetParam().row == PlatformDataEnum::bexa_and ? 0 : 1);
    EXPECT_EQ(log.Count(name + ".DoExit", LogType::Warning), 1);
    Frames(1);
    // Cancelling has to close the panel and leave the game running, so the flag is cleared and no
    // quit is requested.
    androidtest::ExitPanelTemplate::Click(SDKHelper::exitPanel.Get(), "btnCancle");
    Frames(1);
    EXPECT_FALSE(SDKHelper::showExitPanel);
    EXPECT_FALSE(Application::IsQuitRequested());
}

// A new family needs a row in the platform table, since StartCore dereferences the result of the
// lookup. The lambda turns the name into the test's suffix, so it must be unique and contain no
// spaces.
INSTANTIATE_TEST_SUITE_P(
    AndroidRows, ChannelFamilyTest,
    ::testing::Values(Family{"xe", PlatformDataEnum::xe_and, "XeSDKHelper"},
                      Family{"jv", PlatformDataEnum::jv_and, "JvSDKHelper"},
                      Family{"hq", PlatformDataEnum::hq_and, "HqSDKHelper"},
                      Family{"bexa", PlatformDataEnum::bexa_and, "BexaSDKHelper"},
                      Family{"fz", PlatformDataEnum::fz_and, "FzSDKHelper"},
                      Family{"ry", PlatformDataEnum::vurkQaSdk, "RySDKHelper"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- what single members do differently ---------------------------------------------------------

TEST_F(ChannelTest, RyReadsOrdersAndRoleDataAsJsonBeforeTheActivity) {
    Start(PlatformDataEnum::vurkQaSdk, WithAccount());
    // SubmitEvent and event_dic are reached through the concrete bridge type here, and the test
    // also calls Mmai on it to bypass the front end.
    auto* ry = dynamic_cast<RySDKHelper*>(bridge);
    ASSERT_NE(ry, nullptr);
    // Start-up has already called the activity. Clearing those calls makes the empty list further
    // down prove that broken JSON never got that far.
    TakeCalls();
    EXPECT_THROW(helper->Mmai("not json", nullptr, nullptr), std::exception);
    EXPECT_FALSE(facade->dotCutNet());  // the front end ends the pause the bridge set
    EXPECT_FALSE(helper->PurchasePauseHeld());
    // Called by the scripts on the bridge itself, the bridge takes its own pause off again.
    EXPECT_THROW(ry->Mmai("{broken"), std::exception);
    EXPECT_FALSE(facade->dotCutNet());
    EXPECT_THROW(helper->SubmitExtraData("{broken", 1), std::exception);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(sdk().Orders().empty());

    ry->SubmitEvent("ignored", "{\"a\":1,\"b\":\"x\"}");
    // Values are kept as JSON text: the number 1 becomes 1, but the string x keeps its quotes. The
    // first argument leaves no trace in the map, and a top-level array is refused because there
    // are no keys to read.
    EXPECT_EQ(ry->event_dic, (std::map<std::string, std::string>{{"a", "1"}, {"b", "\"x\""}}));
    EXPECT_THROW(ry->SubmitEvent("t", "[1]"), std::exception);
}

TEST_F(ChannelTest, PimoReadsItsUserIdAsAnIntAndKeepsTheInterfaceDefaults) {
    Start(PlatformDataEnum::hq_and, WithAccount());
    SceneObject* holder = SceneObject::Create("Pimo");
    // The row started above brings its own bridge, so this one is added by hand to a separate
    // object and called directly, without the front end.
    auto* pimo = holder->AddComponent<PimoSDKHelper>();
    pimo->AutoLogin();
    Frames(1);
    EXPECT_EQ(pimo->GetUserId(), "10001");
    EXPECT_EQ(pimo->GetGameId(), 1);
    EXPECT_EQ(pimo->GetDeviceId(), "");
    EXPECT_EQ(pimo->GetMeta("KEY"), "");
    TakeCalls();
    EXPECT_NO_THROW(pimo->SubmitExtraData("not json", SDKHelper::TYPE_SELECT_SERVER));
    EXPECT_THROW(pimo->SubmitExtraData("not json", SDKHelper::TYPE_CREATE_ROLE), std::exception);
    // The two submissions together make just one activity call, and the exception depends on the
    // data type: the same invalid text is accepted for selecting a server and refused for creating
    // a role.
    EXPECT_EQ(TakeCalls(), Strings{"SubmitExtraData/2"});
    // The sub-channel id always comes from the activity.
    EXPECT_EQ(pimo->GetSubChannelId(), 0);
    EXPECT_EQ(TakeCalls(), Strings{"GetSubChannelID/0"});
    // Its pay success runs the stored callback, as the interface does.
    std::string paid;
    pimo->SetSdkMmaiCallBack([&](const std::string& d) { paid = d; }, nullptr);
    pimo->MmaiSuccess("order-1");
    EXPECT_EQ(paid, "order-1");
    Object::DestroyImmediate(holder);
}

TEST_F(ChannelTest, SubChannelIdComesFromTheRowWhenItHasOne) {
    kiln::hostsdk::ActivitySettings s = WithAccount();
    s.subChannelId = 5;
    Start(PlatformDataEnum::hq_and, s);  // channel id 0
    TakeCalls();
    EXPECT_EQ(helper->GetSubChannelId(), 5);
    EXPECT_EQ(TakeCalls(), Strings{"GetSubChannelID/0"});
    // A channel id other than 0 in the row wins and the activity is not asked, while 0 means
    // asking it. The row is changed through the reference platformData() returns, and is set back
    // to 0 at the end.
    config->platformData().channelId = 7;
    EXPECT_EQ(helper->GetSubChannelId(), 7);
    EXPECT_TRUE(TakeCalls().empty());
    config->platformData().channelId = 0;
}

TEST_F(ChannelTest, SwitchSupportAndTheAccountSwitchFallBacks) {
    // switchLogin and functions are what the activity offers, the other fields what must follow.
    // With only logout offered, IsSupportSwitchLogin answers 0, the bridge asks once more and
    // reports 1. The switch then finds no switch function, asks a second time and falls back to
    // logout.
    struct Case {
        const char* what;
        int32_t switchLogin;
        Strings functions;
        int32_t supported;
        Strings supportCalls;
        Strings switchCalls;
    };
    const Case cases[] = {
        {"switch and logout offered",
         2,
         {"switchLogin", "logout"},
         2,
         {"IsSupportSwitchLogin/0"},
         {"isSupportFunc/1", "switchLogin/0"}},
        {"only logout",
         0,
         {"logout"},
         1,
         {"IsSupportSwitchLogin/0", "isSupportFunc/1"},
         {"isSupportFunc/1", "isSupportFunc/1", "logout/0"}},
        {"neither",
         0,
         {},
         0,
         {"IsSupportSwitchLogin/0", "isSupportFunc/1"},
         {"isSupportFunc/1", "isSupportFunc/1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kiln::hostsdk::ActivitySettings s = WithAccount();
        s.switchLogin = c.switchLogin;
        s.functions = c.functions;
        // The shell is started once, on the first pass. Later passes only replace the settings and
        // run the bridge's Init again, and the calls this makes are cleared before the checks.
        if (!helper) {
            Start(PlatformDataEnum::jv_and, s);
        } else {
            Activity(s);
            bridge->Init("Engine");
        }
        TakeCalls();
        EXPECT_EQ(helper->IsSupportSwitchLogin(), c.supported);
        EXPECT_EQ(TakeCalls(), c.supportCalls);
        int switched = 0;
        LogCatcher log;
        helper->SwitchLogin([&] { ++switched; });
        EXPECT_EQ(TakeCalls(), c.switchCalls);
        Frames(1);
        // Every road ends in one account switch: the channel's message, the logout's restart,
        // or the front end's own handling at once.
        const bool viaLogout = c.switchCalls.back() == "logout/0";
        // After a logout the callback does not run, because the game restarts instead. In the
        // other two cases it runs exactly once.
        EXPECT_EQ(switched, viaLogout ? 0 : 1);
        EXPECT_EQ(log.Has(LogType::Warning, "SwitchAccount没有对应接口"), c.functions.empty());
        if (viaLogout) {
            EXPECT_TRUE(Restarting());
            // Takes the restart request back, so that it does not carry over into the next case.
            engine->flg = 0;
        }
    }
}

TEST_F(ChannelTest, LogoutWhileConnectedSendsCommand263EachTime) {
    Start(PlatformDataEnum::hq_and, WithAccount());
    auto server = std::make_unique<kiln::test::GameTestServer>();
    server->SetEcho(false);
    TcpGameClient* game = TcpGameClient::GetIns();
    game->Connect("127.0.0.1", server->Port());
    // Connecting goes on outside this thread's control, so the ticks are driven by hand until both
    // ends see the connection. 5000 rounds of at least 2 ms give it about ten seconds before the
    // assertion fails.
    for (int i = 0; i < 5000 && !(game->isConnected() && server->Connections() > 0); ++i) {
        Tovi::Utils::TickManager::GetIns().Update(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(game->isConnected());
    helper->AutoLogin();
    Frames(1);
    // The body is scrambled in place on the way out: the second logout must send it unchanged.
    helper->LoginOut();
    Frames(1);
    // The first logout ended the channel's session, so a new login is needed before the second
    // one.
    helper->AutoLogin();
    Frames(1);
    helper->LoginOut();
    Frames(1);
    // The frames cross a real socket, so the test waits for the server to have both. The exact
    // count afterwards also catches a logout that sends more than one frame.
    ASSERT_TRUE(server->WaitFor([&] { return server->FrameCount() >= 2; }));
    const auto frames = server->Frames();
    ASSERT_EQ(frames.size(), 2u);
    for (const auto& f : frames) {
        EXPECT_EQ(f.cmd, 263);
        EXPECT_EQ(f.body, SDKHelper::LogoutBody());
    }
    EXPECT_EQ(SDKHelper::LogoutBody(), (std::vector<uint8_t>{0x81, 0xA1, 0x74, 0x00}));
    // With the link up, logging out sends the command and does not restart the game, unlike the
    // logout with the link down.
    EXPECT_FALSE(Restarting());
}

}  // namespace
