// The SDK front end's platform messages end to end: purchases with the heartbeat pause, account
// switch and logout against the game test server and the engine's restart, the texts for the
// scripts, the asset-pack messages driving the update, and the back key.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "assets/AssetConst.h"
#include "core/AppPaths.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/TickManager.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "exitpanel_fixture.h"
#include "luabridge/LuaClientTovi.h"
#include "net/TcpGameClient.h"
#include "net/TcpGameClientForLua.h"
#include "platform/ExitPanel.h"
#include "platform/LogHelp.h"
#include "platform/SDKFactory.h"
#include "platform/SDKHelper.h"
#include "platform/VurkSDKHelper.h"
#include "platform/android/AndroidSDKParent.h"
#include "support/GameTestServer.h"
#include "support/LogCatcher.h"
#include "support/TempDir.h"
#include "support/WiredShell.h"
#include "update/VersionMgr.h"

using namespace kiln::engine;
using kiln::test::LogCatcher;
using Strings = std::vector<std::string>;
using Tovi::Net::TcpGameClient;

namespace {

// A channel bridge that answers later, as a channel SDK does: purchases and switches wait for
// a platform message the test feeds. It sees the heartbeat pause while its purchase call runs.
class LaterBridge : public VurkSDKHelper {
public:
    // Static, because the registry creates the bridge and the tests never hold it: they steer it
    // and read it through the class. SetUp resets all three.
    static inline bool pauseSeenInMmai = false;
    static inline bool throwInMmai = false;
    static inline std::string callReply = "{}";

    // Notes the pause before it may throw, so a failing purchase still shows that the pause was
    // already on. The flag is read through the shared facade, so each test that buys through this
    // bridge makes a facade first. No result is sent from here, which leaves the front end waiting
    // for a message.
    void Mmai(const std::string&) override {
        pauseSeenInMmai = TcpGameClientForLua::ins()->dotCutNet();
        if (throwInMmai) throw std::runtime_error("store unavailable");
    }
    // Does nothing, so a stored switch callback stays waiting until the test feeds a message.
    void SwitchAccount() override {}
    // Split 2 gives "pack_2", the name a completion message must carry to match the awaited pack.
    std::string GetOnDemandAssetPackNameByNum(int32_t split) override {
        return "pack_" + std::to_string(split);
    }
    std::string CallStringMethod(const std::string&, const std::string&,
                                 const std::string&) override {
        return callReply;
    }
};

class SdkFlowTest : public ::testing::Test {
protected:
    // The bridge's statics and the error log outlive a test, so both start from known values. The
    // config component is added here because it has to be in place before StartCore brings up the
    // front end.
    void SetUp() override {
        LaterBridge::pauseSeenInMmai = false;
        LaterBridge::throwInMmai = false;
        LaterBridge::callReply = "{}";
        Engine::SetLogError({});
        config =
            static_cast<GameConfig*>(SceneObject::Create("Config")->AddComponent("GameConfig"));
    }
    // Puts back the state that is not tied to this fixture: the shared facade, the game client,
    // the update manager, the front end's statics and the bridge registry. The members are still
    // alive while this runs, so the client is cleared before the server goes away.
    void TearDown() override {
        TcpGameClientForLua::SetInsShared(nullptr);
        TcpGameClient::GetIns()->Clear();
        TcpGameClient::GetIns()->dotCutNet = false;
        Core::VersionMgr* update = Core::VersionMgr::instance();
        update->Clear();
        update->AppSplitError(std::nullopt);
        update->curSplit = 1;
        update->SetProgressPercent(0, 1);
        // Comes after SetProgressPercent, so that no progress change is left pending for the next
        // test's first Step.
        update->_processChange = false;
        SDKHelper::aab_error = false;
        SDKHelper::showExitPanel = false;
        SDKHelper::exitPanel = {};
        // Replaces the LaterBridge entry that StartCore may have put under the default bridge's
        // name.
        SDKFactory::RegisterBridges();
        Engine::SetLogError({});
    }
    // The core object as the shell makes it: Engine, which adds the front end and its bridge.
    void StartCore(bool laterBridge) {
        // The factory picks a bridge by class name, so taking over the name "VurkSDKHelper" is
        // enough to have LaterBridge created. This must come before Engine is added, since the
        // bridge is made along with it.
        if (laterBridge) ComponentRegistry::Register<LaterBridge>("VurkSDKHelper");
        engine = SceneObject::Create("Engine")->AddComponent<Engine>();
        helper = SDKHelper::instance();
        ASSERT_NE(helper, nullptr);
        helper->SetComMsgToLuaCallBack([this](const std::string& t) { toLua.push_back(t); });
    }
    // Needs the server to exist already. Nothing else runs the tick list here, so each round ticks
    // it by hand and then sleeps 2 ms; 5000 rounds give the connection at least ten seconds before
    // the result is false. Both ends are asked, because the client can count itself connected
    // before the server has noted the connection.
    bool ConnectGame() {
        TcpGameClient* game = TcpGameClient::GetIns();
        game->Connect("127.0.0.1", server->Port());
        for (int i = 0; i < 5000; ++i) {
            Tovi::Utils::TickManager::GetIns().Update(0.016f);
            if (game->isConnected() && server->Connections() > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Tells that a restart has been asked for, not that it is finished. Needs StartCore first, as
    // engine is null until then.
    bool Restarting() const { return engine->flg == Engine::kClear; }

    kiln::test::WiredShell shell{"kiln-sdkflow-"};
    GameConfig* config = nullptr;
    Engine* engine = nullptr;
    SDKHelper* helper = nullptr;
    Strings toLua;
    // Null unless a test makes one, so the tests without a server run the road for a game that is
    // not connected.
    std::unique_ptr<kiln::test::GameTestServer> server;
};

// --- purchase and the heartbeat pause ---------------------------------------------------------

struct PurchaseCase {
    const char* name;
    std::string result;      // the message that ends the purchase
    Strings callbacks;       // what the scripts' callbacks saw
    std::string bridgeSeen;  // what the bridge's purchase-success callback saw
};
// Tests show the case by its name.
void PrintTo(const PurchaseCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds WithParamInterface and not TestWithParam, because SdkFlowTest already derives from
// ::testing::Test and a second copy of that base would be ambiguous.
class SdkPurchaseTest : public SdkFlowTest, public ::testing::WithParamInterface<PurchaseCase> {};

// Follows one purchase through: the pause is on while the bridge is called, outlasts that call,
// and ends with the result message. With "mmaiFail::declined" the text behind the separator
// reaches the failure callback as "fail:declined"; a bare "mmaiFail" gives it an empty text. On
// success the scripts' callback gets no text, while the bridge's callback receives "abc".
TEST_P(SdkPurchaseTest, ResultEndsThePauseAndReachesTheScripts) {
    const PurchaseCase& c = GetParam();
    StartCore(true);
    auto facade = TcpGameClientForLua::New();
    std::string bridgeSeen;
    helper->SetSdkMmaiCallBack([&](const std::string& d) { bridgeSeen = d; }, nullptr);
    Strings seen;
    helper->Mmai(
        "{\"price\":6}", [&] { seen.push_back("success"); },
        [&](const std::string& d) { seen.push_back("fail:" + d); });
    // Three views of the same pause: what the bridge saw during its call, what the facade shows
    // afterwards, and the front end's own claim on it.
    EXPECT_TRUE(LaterBridge::pauseSeenInMmai);
    EXPECT_TRUE(facade->dotCutNet());
    EXPECT_TRUE(helper->PurchasePauseHeld());

    helper->OnMessage(c.result);
    EXPECT_FALSE(facade->dotCutNet());
    EXPECT_FALSE(helper->PurchasePauseHeld());
    EXPECT_EQ(seen, c.callbacks);
    EXPECT_EQ(bridgeSeen, c.bridgeSeen);
}

INSTANTIATE_TEST_SUITE_P(
    Results, SdkPurchaseTest,
    ::testing::Values(PurchaseCase{"success", "mmaiSuccess::abc", {"success"}, "abc"},
                      PurchaseCase{"failure", "mmaiFail::declined", {"fail:declined"}, ""},
                      PurchaseCase{"bare_failure", "mmaiFail", {"fail:"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// No result message will follow a call that threw, so Mmai itself has to lift the pause before the
// exception goes on to the caller. Otherwise the pause would last until the time limit.
TEST_F(SdkFlowTest, PurchaseWhoseBridgeCallFailsEndsThePauseAndPassesTheError) {
    StartCore(true);
    auto facade = TcpGameClientForLua::New();
    LaterBridge::throwInMmai = true;
    EXPECT_THROW(helper->Mmai("{}", nullptr, nullptr), std::runtime_error);
    EXPECT_TRUE(LaterBridge::pauseSeenInMmai);
    EXPECT_FALSE(facade->dotCutNet());
    EXPECT_FALSE(helper->PurchasePauseHeld());
}

TEST_F(SdkFlowTest, PurchaseWithoutAResultEndsThePauseAfterTheTimeLimit) {
    StartCore(true);
    auto facade = TcpGameClientForLua::New();
    LogCatcher log;
    helper->Mmai("{}", nullptr, nullptr);
    // The limit is 300 s, so this step ends at 299 s with the pause still on, and the next one
    // passes it at 301 s.
    shell.player->Step(SDKHelper::PURCHASE_PAUSE_LIMIT - 1.0f);
    EXPECT_TRUE(facade->dotCutNet());
    shell.player->Step(2.0f);
    EXPECT_FALSE(facade->dotCutNet());
    EXPECT_FALSE(helper->PurchasePauseHeld());
    EXPECT_TRUE(log.Has(LogType::Error, "no purchase result after 300 s"));
}

TEST_F(SdkFlowTest, PauseTheScriptsClearThemselvesIsNotTakenAgain) {
    StartCore(true);
    auto facade = TcpGameClientForLua::New();
    helper->Mmai("{}", nullptr, nullptr);
    // The scripts lift the pause while the purchase is still open. One frame later the front end
    // must have given up its claim too.
    facade->SetDotCutNet(false);
    shell.player->Step(0.1f);
    EXPECT_FALSE(helper->PurchasePauseHeld());
    // A later pause of the scripts' own is left alone when the limit would have passed.
    facade->SetDotCutNet(true);
    // If the front end still held its old claim, the limit would run out in this step and end a
    // pause that belongs to the scripts.
    shell.player->Step(SDKHelper::PURCHASE_PAUSE_LIMIT + 1.0f);
    EXPECT_TRUE(facade->dotCutNet());
}

// The default bridge answers inside the Mmai call, so the failure is there without any message
// being fed. No facade is made, so the pause flag is read from TcpGameClient itself.
TEST_F(SdkFlowTest, DefaultBridgePurchaseFailsAtOnceWithoutAFacadeToo) {
    StartCore(false);
    Strings seen;
    helper->Mmai(
        "{}", [&] { seen.push_back("success"); },
        [&](const std::string& d) { seen.push_back("fail:" + d); });
    EXPECT_EQ(seen, Strings{"fail:no store on this platform"});
    EXPECT_FALSE(TcpGameClient::GetIns()->dotCutNet.load());
}

// --- account switch and logout ------------------------------------------------------------------

class SdkSwitchTest : public SdkFlowTest, public ::testing::WithParamInterface<const char*> {};

// The first message uses up the stored callback, so the count goes from 0 to 1 and no restart is
// asked for. The second finds no callback and no connection: the count stays at 1 and the engine
// is set to restart, marked as an account switch.
TEST_P(SdkSwitchTest, RunsTheStoredSwitchOnceThenRestartsWithTheFlagWhenDown) {
    StartCore(true);
    int switched = 0;
    helper->SwitchLogin([&] { ++switched; });
    EXPECT_EQ(switched, 0);  // the channel answers later
    helper->OnMessage(GetParam());
    EXPECT_EQ(switched, 1);
    EXPECT_FALSE(Restarting());

    helper->OnMessage(GetParam());
    EXPECT_EQ(switched, 1);
    EXPECT_TRUE(Restarting());
    EXPECT_TRUE(engine->IsSwitchAccount());
}

// Both words must take the same road, so the same body runs for each.
INSTANTIATE_TEST_SUITE_P(Words, SdkSwitchTest, ::testing::Values("onSwitchAccount", "loginOut"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(SdkFlowTest, LogoutWhileDownRestartsWithoutTheFlagAndKeepsTheSwitchCallback) {
    StartCore(true);
    int switched = 0;
    helper->SwitchLogin([&] { ++switched; });
    // Unlike the two switch words, this one passes over the waiting callback and asks for the
    // restart at once, without the account-switch mark.
    helper->OnMessage("logoutSuccess");
    EXPECT_EQ(switched, 0);
    EXPECT_TRUE(Restarting());
    EXPECT_FALSE(engine->IsSwitchAccount());
}

// No switch callback is stored, so each message goes on to the connection check. With the game
// connected, each of the three becomes one frame to the server instead of a restart.
TEST_F(SdkFlowTest, SwitchAndLogoutWhileConnectedSendCommand263AndNothingElse) {
    StartCore(true);
    server = std::make_unique<kiln::test::GameTestServer>();
    server->SetEcho(false);
    ASSERT_TRUE(ConnectGame());
    helper->OnMessage("onSwitchAccount");
    // The part behind the separator makes no difference to the frame that is sent.
    helper->OnMessage("loginOut::x");
    helper->OnMessage("logoutSuccess");
    // The frames travel over a socket and may arrive after OnMessage has returned, so the test
    // waits for three before it copies them. The size check below then rules out a fourth in that
    // copy.
    ASSERT_TRUE(server->WaitFor([&] { return server->FrameCount() >= 3; }));
    const auto frames = server->Frames();
    ASSERT_EQ(frames.size(), 3u);
    for (const auto& f : frames) {
        EXPECT_EQ(f.cmd, 263);
        EXPECT_EQ(f.body, (std::vector<uint8_t>{0x81, 0xA1, 0x74, 0x00}));
    }
    EXPECT_FALSE(Restarting());
    EXPECT_TRUE(TcpGameClient::GetIns()->isConnected());
}

TEST_F(SdkFlowTest, RestartAfterASwitchLogsInAgainBySelf) {
    StartCore(false);
    helper->OnMessage("onSwitchAccount");  // no connection: restart with the flag
    ASSERT_TRUE(Restarting());
    // Drops the requests made during start-up, so the list below holds just what InitGame asks
    // for. InitGame is called by hand in place of running the restart's frames.
    helper->ClearRequests();
    engine->InitGame();
    EXPECT_EQ(helper->Requests(), (Strings{"AutoLogin", "LoginFail"}));
}

// --- texts for the scripts
// ------------------------------------------------------------------------

TEST_F(SdkFlowTest, CommonMessageForTheScriptsReachesThemTwice) {
    StartCore(false);
    // Two deliveries from one message: the whole text with "msgtolua::" put in front, and then,
    // because the second field is "msgtolua", the text as it came.
    helper->OnMessage("msg_common::msgtolua::hello");
    EXPECT_EQ(toLua,
              (Strings{"msgtolua::msg_common::msgtolua::hello", "msg_common::msgtolua::hello"}));
    toLua.clear();
    // Without a second field just the prefixed copy is delivered.
    helper->OnMessage("msg_common");
    EXPECT_EQ(toLua, Strings{"msgtolua::msg_common"});
}

TEST_F(SdkFlowTest, MessagesThatMayCarryTokensAreLoggedWithoutTheirValues) {
    StartCore(false);
    // The message lines are looked for at debug level. The two checks that a line is present keep
    // the check for SECRET from passing on an empty log.
    Logger::level = Logger::LogLevel::DEBUG;
    LogCatcher log;
    // The value "tok-SECRET-123" is 14 characters long, and that length is what the log shows in
    // its place.
    helper->OnMessage("loginSuccess::tok-SECRET-123");
    helper->OnMessage("msgtolua::MSG_split::start::1::http://127.0.0.1/s_1");
    EXPECT_FALSE(log.Has("SECRET"));
    EXPECT_TRUE(log.Has("SDKHelper:OnMessage() message:loginSuccess::<14 characters not logged>"));
    EXPECT_TRUE(log.Has("message:msgtolua::MSG_split::start::1::http://127.0.0.1/s_1"));
}

// A result comes back when "exits" is the text "true" and "result" is there. A "false", the key
// "exist", a missing result and a reply that is not JSON all give nullopt, not an exception.
TEST_F(SdkFlowTest, CallResultNeedsExitsTrueAndAResult) {
    StartCore(true);
    struct Case {
        std::string reply;
        std::optional<std::string> result;
    };
    const Case cases[] = {
        {"{\"exits\":\"true\",\"result\":\"r1\"}", "r1"},
        {"{\"exits\":\"false\",\"result\":\"r1\"}", std::nullopt},
        {"{\"exist\":\"true\",\"result\":\"r1\"}", std::nullopt},
        {"{\"exits\":\"true\"}", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        LaterBridge::callReply = c.reply;
        EXPECT_EQ(helper->GetCallStringMethodResult("C", "m", "{}"), c.result);
    }
}

TEST_F(SdkFlowTest, DefaultBridgeCallResultIsNoneAndEmptyUpdateAddressIsIgnored) {
    StartCore(false);
    EXPECT_EQ(helper->GetCallStringMethodResult("C", "m", "{}"), std::nullopt);
    // Start-up may have left requests in the list, which would hide whether UpdateApp added one.
    helper->ClearRequests();
    helper->UpdateApp("");
    EXPECT_TRUE(helper->Requests().empty());
    EXPECT_EQ(helper->GetDeliverState(), -1);
}

TEST_F(SdkFlowTest, FrontEndHandsOnlyWebAddressesToTheBridge) {
    StartCore(false);
    helper->ClearRequests();
    // Leaves no entry in the list, so the https address after it is the single request recorded.
    helper->UpdateApp("javascript:alert(1)");
    helper->UpdateApp("https://127.0.0.1/app.apk");
    EXPECT_EQ(helper->Requests(), Strings{"UpdateApp:https://127.0.0.1/app.apk"});
}

// Without a persistent folder from the engine the asset cache moves to the Android data folder,
// or to the engine's temporary folder, never to "/assets/" at the root: on this machine no
// Android storage folder exists, and without a data folder there is no temporary folder either,
// so the cache stays where it was and the reason is logged.
TEST_F(SdkFlowTest, CacheFolderWithoutAPersistentPathNeverLandsAtTheRoot) {
    // These values are process-wide and are changed below, so they are saved here and put back at
    // the end.
    const std::string package = Application::DataPath();
    const std::string data = Application::PersistentDataPath();
    const std::string cache = AssetConst::localCacheURI;
    Application::SetPaths(package, "");
    // Called on both sides of the test, so that neither a folder found earlier nor the failed
    // search made here carries over.
    AndroidSDKParent::ForgetStorage();
    LogCatcher log;
    SceneObject* core = SceneObject::Create("Engine");
    // Adding the front end is what triggers the choice of the cache folder; no Engine is needed
    // for it.
    core->AddComponent<SDKHelper>();
    EXPECT_EQ(AndroidSDKParent::persistentDataPath(), std::nullopt);
    EXPECT_EQ(AssetConst::localCacheURI, cache);
    EXPECT_NE(AssetConst::localCacheURI, "/assets/");
    EXPECT_TRUE(log.Has(LogType::Error, "no persistent or temporary data folder"));
    Object::DestroyImmediate(core);
    AndroidSDKParent::ForgetStorage();
    Application::SetPaths(package, data);
    // Comes after SetPaths, because the asset addresses are set up again from the paths then in
    // force.
    AssetConst::Reset(Core::AppPaths::Get());
}

// --- asset-pack messages driving the split-pack road of the update ------------------------------

class SdkAssetPackTest : public SdkFlowTest {
protected:
    // Places the update where it waits for split 2, with its progress and error callbacks writing
    // into the two lists as "done/total" and "type:text". The split number is set before the
    // state, so the update enters the waiting state with the right pack to wait for.
    void SetUp() override {
        SdkFlowTest::SetUp();
        StartCore(true);
        update->onProcess = [this](int32_t n, int32_t t) {
            progress.push_back(std::to_string(n) + "/" + std::to_string(t));
        };
        update->onError = [this](Core::VersionMgr::ErrorType type, const std::string& text) {
            errors.push_back(std::to_string(static_cast<int>(type)) + ":" + text);
        };
        update->curSplit = 2;
        update->state(Core::VersionMgr::UpdateState::loadAppSplit);
    }
    // The two counts are pasted into the JSON as given, so a caller can pass a quoted number or
    // one out of range.
    static std::string Pack(const std::string& status, const std::string& name,
                            const std::string& done = "0", const std::string& total = "0") {
        return "msg_common::assetpack::{\"status_name\":\"" + status + "\",\"name\":\"" + name +
               "\",\"bytesDownloaded\":" + done + ",\"totalBytesToDownload\":" + total + "}";
    }
    Core::VersionMgr* update = Core::VersionMgr::instance();
    Strings progress, errors;
};

// A message stores its counts and the next Step reports them, so two messages before one Step give
// one report with the later numbers, 1024/4096. The second message carries its count as quoted
// text, which must be read as a number too. Both messages still go to the scripts.
TEST_F(SdkAssetPackTest, DownloadProgressReachesTheUpdate) {
    helper->OnMessage(Pack("DOWNLOADING", "pack_2", "512", "4096"));
    helper->OnMessage(Pack("TRANSFERRING", "pack_2", "\"1024\"", "4096"));
    update->Step();
    EXPECT_EQ(progress, Strings{"1024/4096"});
    EXPECT_EQ(toLua.size(), 2u);
    EXPECT_EQ(toLua[0].rfind("msgtolua::msg_common::assetpack::", 0), 0u);
}

TEST_F(SdkAssetPackTest, JsonAndErrorTextsHoldingTheSeparatorArriveWhole) {
    // Cutting at each separator would split the name "a::b" and break the JSON, so everything
    // behind "assetpack::" has to stay one piece. Progress is reported although this is not the
    // awaited pack's name.
    helper->OnMessage(
        "msg_common::assetpack::{\"status_name\":\"DOWNLOADING\",\"name\":"
        "\"a::b\",\"bytesDownloaded\":7,\"totalBytesToDownload\":9}");
    update->Step();
    EXPECT_EQ(progress, Strings{"7/9"});
    helper->OnMessage("msg_common::assetpack_error::code::-6");
    update->Step();
    EXPECT_EQ(errors, Strings{"1:code::-6"});
}

TEST_F(SdkFlowTest, TelemetryJsonHoldingTheSeparatorArrivesWhole) {
    StartCore(false);
    LogHelp* telemetry = SceneObject::Create("Telemetry")->AddComponent<LogHelp>();
    // The first field behind the keyword is the type, and the rest is taken as one JSON text even
    // with the separator inside. The number 2 is kept as the text "2".
    helper->OnMessage("MSG_SEND_TO_SERVER::chat::{\"text\":\"see you::soon\",\"n\":2}");
    ASSERT_EQ(telemetry->Posts().size(), 1u);
    EXPECT_EQ(telemetry->Posts()[0].type, "chat");
    EXPECT_EQ(telemetry->Posts()[0].data.at("text"), "see you::soon");
    EXPECT_EQ(telemetry->Posts()[0].data.at("n"), "2");
}

TEST_F(SdkAssetPackTest, BadCountsOrJsonReportNoProgress) {
    LogCatcher log;
    // 5000000000 is above the 32-bit maximum of 2147483647, 1.5 is not an integer, and the third
    // text is not JSON. Each message is dropped with a logged error.
    helper->OnMessage(Pack("DOWNLOADING", "pack_2", "5000000000", "4096"));
    helper->OnMessage(Pack("DOWNLOADING", "pack_2", "1.5", "4096"));
    helper->OnMessage("msg_common::assetpack::{not json");
    // Step would report a stored count, so the empty list shows that none was stored.
    update->Step();
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(log.Has(LogType::Error, "assetpack byte counts are no 32-bit integers"));
    EXPECT_TRUE(log.Has(LogType::Error, "assetpack data is no JSON object"));
    EXPECT_EQ(update->state(), Core::VersionMgr::UpdateState::loadAppSplit);
}

// The awaited name is the one the bridge gives for curSplit 2. "pack_1" belongs to another split
// and "Pack_2" differs in case, so neither moves the state on.
TEST_F(SdkAssetPackTest, CompletionOfTheExpectedPackStartsItsUnpacking) {
    helper->OnMessage(Pack("COMPLETED", "pack_1"));
    EXPECT_EQ(update->state(), Core::VersionMgr::UpdateState::loadAppSplit);
    helper->OnMessage(Pack("COMPLETED", "Pack_2"));  // names are case-sensitive
    EXPECT_EQ(update->state(), Core::VersionMgr::UpdateState::loadAppSplit);
    toLua.clear();
    helper->OnMessage(Pack("COMPLETED", "pack_2"));
    EXPECT_EQ(update->state(), Core::VersionMgr::UpdateState::deCodeAppSplit);
    // The first text is the forwarded message itself; the second is the notice that split 2 has
    // ended.
    ASSERT_EQ(toLua.size(), 2u);
    EXPECT_EQ(toLua[1].rfind("msgtolua::MSG_split::end::2::", 0), 0u);
    EXPECT_NE(
        Engine::GetLogError().find("SDKHelper:OnMsgCommonCB() assetpack:COMPLETED,split_num:2"),
        std::string::npos);
}

// The number before the colon is the update's error type. A pending pack is written to the error
// log but reported as no error, and a message with too few fields leaves no trace. Just the
// assetpack_error row with a code sets aab_error.
TEST_F(SdkAssetPackTest, FailuresReachTheUpdatesErrorHandling) {
    struct Case {
        std::string message;
        std::string error;     // what the update reports ("" for nothing)
        std::string errorLog;  // the error-log line
        bool aabError;
    };
    const Case cases[] = {
        {Pack("FAILED", "pack_2"), "1:FAILED", "SDKHelper:OnMsgCommonCB() FAILED", false},
        {"msg_common::assetpack_error::-6", "1:-6", "SDKHelper:OnMsgCommonCB() assetpack_error:-6",
         true},
        {Pack("PENDING", "pack_2"), "", "SDKHelper:OnMsgCommonCB() NOT_INSTALLED", false},
        {"msg_common::assetpack_error", "", "", false},  // too few fields
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        errors.clear();
        Engine::SetLogError({});
        SDKHelper::aab_error = false;
        // An earlier row may have moved the update on, so each row puts it back to waiting for the
        // pack.
        update->state(Core::VersionMgr::UpdateState::loadAppSplit);
        helper->OnMessage(c.message);
        update->Step();
        EXPECT_EQ(errors, c.error.empty() ? Strings{} : Strings{c.error});
        // Searching for an empty text would succeed in any log, so the row without a log line
        // compares the whole log.
        if (c.errorLog.empty())
            EXPECT_EQ(Engine::GetLogError(), "");
        else
            EXPECT_NE(Engine::GetLogError().find(c.errorLog), std::string::npos);
        EXPECT_EQ(SDKHelper::aab_error, c.aabError);
    }
}

// --- back key
// ---------------------------------------------------------------------------------------

class SdkBackKeyTest : public SdkFlowTest {
protected:
    void SetUp() override {
        SdkFlowTest::SetUp();
        // Set before the test calls StartCore, so that the bridge is chosen for Android.
        Application::SetPlatform(RuntimePlatform::Android);
        scripts.Write("Common/Global.lua", "");
        // The stub writes down how many arguments it was called with. select("#", ...) counts nils
        // as well, so a call padded to nine nils leaves "return 9".
        scripts.Write("Main.lua", R"(
            PanelManager = {}
            function PanelManager.ReturnPanel(...)
                Engine.AddContentToErrorLog("return " .. select("#", ...))
            end
            function Main() end
        )");
        LuaClientTovi::SetScriptFolder(scripts.Path().string());
    }
    void TearDown() override {
        LuaClientTovi::SetScriptFolder({});
        // The input state is static, so a key left down would be seen by the next test.
        Input::Reset();
        SdkFlowTest::TearDown();
        Application::SetPlatform(m_platform);
    }
    // One frame with the back key down. The tick list runs in the engine's main loop once the
    // game runs; before that the test steps it as the loop would.
    void PressBack(bool engineTicks) {
        Input::InjectKey(KeyCode::Escape, true);
        shell.player->Step(0.02f);
        // When the engine's loop already runs the tick list, a second update here would handle the
        // same key press twice.
        if (!engineTicks) Tovi::Utils::TickManager::GetIns().Update(0.02f);
        // The frame with the key up makes the next call a new press.
        Input::InjectKey(KeyCode::Escape, false);
        shell.player->Step(0.02f);
    }
    kiln::test::TempDir scripts{"kiln-sdkback-"};

private:
    RuntimePlatform m_platform = Application::Platform();
};

TEST_F(SdkBackKeyTest, WithoutALuaClientTheBridgeShowsTheQuitPanel) {
    // Supplies the content the panel is made from while this test runs. Without it the panel
    // cannot be made, as the next test shows.
    androidtest::ExitPanelTemplate content;
    StartCore(false);
    shell.player->Step(0.02f);  // the front end starts
    PressBack(false);
    EXPECT_TRUE(SDKHelper::showExitPanel);
    ASSERT_NE(SDKHelper::exitPanel.Get(), nullptr);
    EXPECT_NE(SDKHelper::exitPanel.Get()->GetComponent<ExitPanel>(), nullptr);
    EXPECT_EQ(Engine::GetLogError(), "");
    // A second press closes it again.
    PressBack(false);
    EXPECT_FALSE(SDKHelper::showExitPanel);
    EXPECT_EQ(SDKHelper::exitPanel.Get(), nullptr);
}

TEST_F(SdkBackKeyTest, WithoutThePanelsContentTheBackKeyKeepsTrying) {
    StartCore(false);
    shell.player->Step(0.02f);
    LogCatcher log;
    PressBack(false);
    // The failed first press leaves showExitPanel false, so this press tries to open the panel
    // again instead of closing it, and a second failure is logged.
    PressBack(false);
    int failures = 0;
    for (const auto& line : log.lines)
        failures += line.type == LogType::Error &&
                    line.message.find("MAIN/UI_ExitPanel could not be made") != std::string::npos;
    EXPECT_EQ(failures, 2);
    EXPECT_FALSE(SDKHelper::showExitPanel);
}

TEST_F(SdkBackKeyTest, WithALuaClientTheScriptsReturnOnePanel) {
    StartCore(false);
    // Brings up the Lua client. From here the engine's own loop runs the tick list, which is why
    // PressBack gets true.
    engine->StartUp();
    ASSERT_NE(LuaClientTovi::Current(), nullptr);
    shell.player->Step(0.02f);
    LogCatcher log;
    PressBack(true);
    // Called once, without arguments (the call pads to nine nils).
    const std::string errorLog = Engine::GetLogError();
    EXPECT_NE(errorLog.find("return 9"), std::string::npos);
    // The first and the last hit are the same place only if the text occurs once, so a second call
    // would show here.
    EXPECT_EQ(errorLog.find("return 9"), errorLog.rfind("return 9"));
    // The bridge's own quit panel must stay out of it when the scripts have handled the key.
    EXPECT_FALSE(log.Has("SDKParent.GetExitPanel()"));
}

}  // namespace
