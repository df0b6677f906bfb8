/*
 * Exercises the SDKHelper front end and the bridge behind it inside a wired shell. A test adds the
 * helper, sends it channel texts through OnMessage() or calls its request methods, and then reads
 * the effect from callbacks, from Requests(), or from the configuration, update, telemetry and
 * application state. The GameConfig component is made in SetUp(), before a helper exists, because
 * the platform row is read through it. Several of these states are static, so they outlive the
 * helper, and the tests that raise aab_error lower it again at their end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/AssetConst.h"
#include "core/AppPaths.h"
#include "core/CoreServices.h"
#include "core/GameConfig.h"
#include "core/PlatformDataAll.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "platform/LogHelp.h"
#include "platform/SDKFactory.h"
#include "platform/SDKHelper.h"
#include "platform/SDKParent.h"
#include "support/LogCatcher.h"
#include "support/SavedAppFacts.h"
#include "support/TempDir.h"
#include "support/WiredShell.h"
#include "update/VersionMgr.h"

using namespace kiln::engine;
using kiln::test::LogCatcher;
using kiln::test::TempDir;
using Strings = std::vector<std::string>;

namespace {

// A bridge that answers like a channel SDK would, to check what the front end does with it.
class TestBridge : public SDKParent {
public:
    // Differs from the -1 that a plain SDKParent answers, so the configuration's platform changes
    // from vurk to orvo once this bridge is in place.
    int32_t GetPlatformId() override { return static_cast<int32_t>(PlatformId::orvo); }
    std::string GetHostUrl() override { return "http://127.0.0.1:7070/"; }
};

// Members are destroyed in reverse order of declaration: the shell goes down first, and
// savedFacts, declared before it, puts the saved values back last.
class SdkHelperTest : public ::testing::Test {
protected:
    // Platform and reachability go back as they were after each test.
    kiln::test::SavedAppFacts savedFacts;
    void SetUp() override {
        // The by-name form returns a general component pointer. The cast is unchecked, so the name
        // and the type have to agree.
        config =
            static_cast<GameConfig*>(SceneObject::Create("Config")->AddComponent("GameConfig"));
        core = SceneObject::Create("Engine");
    }
    // Not part of SetUp(), because the helper makes its bridge while it is being created. A test
    // that needs another bridge type registered first can do so before this call.
    SDKHelper* AddHelper() { return core->AddComponent<SDKHelper>(); }

    kiln::test::WiredShell shell{"kiln-sdk-"};
    // Bound to the shell's own pointer, so it has to be declared after shell.
    std::unique_ptr<Player>& player = shell.player;
    GameConfig* config = nullptr;
    SceneObject* core = nullptr;
};

// No frame is stepped here: the bridge, its place on the helper's own object and the kept flag
// must all be there when AddComponent() returns.
TEST_F(SdkHelperTest, CreationAddsTheDefaultBridgeWithItsDefaults) {
    SDKHelper* helper = AddHelper();
    ASSERT_EQ(SDKHelper::instance(), helper);
    ASSERT_NE(helper->sdkParent, nullptr);
    EXPECT_EQ(helper->sdkParent->GetSceneObject(), core);
    EXPECT_TRUE(core->IsKeptAcrossLoads());
    EXPECT_EQ(helper->GetGameId(), 1);
    EXPECT_EQ(helper->GetSubChannelId(), 99999);  // the default bridge's sub-channel
    EXPECT_EQ(helper->sdkParent->GetUseSdk(), -1);
    EXPECT_EQ(helper->sdkParent->GetHostUrl(), "");
    EXPECT_EQ(helper->sdkParent->getAbsoluteAssetPathBySplitNum(2), "");
    EXPECT_FALSE(helper->sdkParent->isExistInAssetPackBySplitNumAndPath(1, "/a.kiln3d"));
    // The default bridge keeps the row's channel family.
    EXPECT_EQ(config->platformData().platformId, PlatformId::vurk);
}

// The second helper makes no bridge and leaves instance() alone, but it still exists until the
// next frame step, which is why its sdkParent can be read first.
TEST_F(SdkHelperTest, SecondHelperDestroysItself) {
    SDKHelper* first = AddHelper();
    SDKHelper* second = SceneObject::Create("Other")->AddComponent<SDKHelper>();
    EXPECT_EQ(SDKHelper::instance(), first);
    EXPECT_EQ(second->sdkParent, nullptr);
    // After the step the raw pointer is no longer usable. The handle can still be asked and turns
    // false once the component is gone.
    auto handle = second->GetHandle<SDKHelper>();
    player->Step(0.02f);
    EXPECT_FALSE(handle);
    EXPECT_EQ(SDKHelper::instance(), first);
}

// The word before the first "::" chooses the receiver. "msgtolua" hands over the whole text,
// "ADCallBack::watched" only "watched", a bare "ADCallBack" an empty text, and the login words
// drop what follows, as "loginFail::why" shows.
TEST_F(SdkHelperTest, OnMessageDispatch) {
    SDKHelper* helper = AddHelper();
    Strings seen;
    helper->SetComMsgToLuaCallBack([&](const std::string& text) { seen.push_back("lua:" + text); });
    helper->SetLoginHandler([&] { seen.push_back("success"); }, [&] { seen.push_back("fail"); });
    helper->SetLoginCancel([&] { seen.push_back("cancel"); });
    // The default bridge answers the advert request at once; the cases below feed it again.
    helper->CallAD([&](const std::string& arg) { seen.push_back("ad:" + arg); });

    struct Case {
        std::string message;
        Strings expected;
    };
    const Case cases[] = {
        {"", {}},
        {"msgtolua::MSG_update::end::3", {"lua:msgtolua::MSG_update::end::3"}},
        {"msgtolua", {"lua:msgtolua"}},
        {"loginSuccess", {"success"}},
        {"loginFail::why", {"fail"}},
        {"loginCancel", {"cancel"}},
        {"ADCallBack::watched", {"ad:watched"}},
        {"ADCallBack", {"ad:"}},
        {"MSGTOLUA::x", {}},  // words are case-sensitive
        {"logoutFail", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Also drops the note left by the advert answer that came during CallAD(), so the first
        // case starts empty.
        seen.clear();
        helper->OnMessage(c.message);
        EXPECT_EQ(seen, c.expected);
    }
    // Reads the newest request, so "logoutFail" has to stay the last row of the table. A word
    // without a receiver is recorded with its text instead of being lost.
    EXPECT_EQ(helper->Requests().back(), "unhandled:logoutFail");
}

TEST_F(SdkHelperTest, OnMessageLogsEveryText) {
    SDKHelper* helper = AddHelper();
    LogCatcher log;
    helper->OnMessage("msgtolua::MSG_preload::end");
    EXPECT_TRUE(log.Has("SDKHelper:OnMessage() message:msgtolua::MSG_preload::end"));
}

// No script callback has been set, so the text has no receiver and must be dropped without an
// exception.
TEST_F(SdkHelperTest, MsgToLuaWithoutCallbackDoesNothing) {
    SDKHelper* helper = AddHelper();
    EXPECT_NO_THROW(helper->OnMessage("msgtolua::MSG_split::end::1::http://127.0.0.1/"));
}

// A text starting with "msg_common" is passed on whole behind an added "msgtolua::". The
// asset-pack error in it also raises the static aab_error flag and leaves its last field, "-6",
// pending in the update.
TEST_F(SdkHelperTest, CommonMessagesReachTheScriptsFirst) {
    SDKHelper* helper = AddHelper();
    Strings seen;
    helper->SetComMsgToLuaCallBack([&](const std::string& text) { seen.push_back(text); });
    helper->OnMessage("msg_common::assetpack_error::-6");
    EXPECT_EQ(seen, Strings{"msgtolua::msg_common::assetpack_error::-6"});
    EXPECT_TRUE(SDKHelper::aab_error);
    // The flag is static and would stay raised for later tests in the same process.
    SDKHelper::aab_error = false;
    // The error text went to the update; it is dropped again.
    EXPECT_EQ(Core::VersionMgr::instance()->PendingError(), std::optional<std::string>("-6"));
    Core::VersionMgr::instance()->AppSplitError(std::nullopt);
}

// The bridge answers inside AutoLogin(), so the flag is set without a frame step. Requests() lists
// the forwarded call first and the answer it caused second.
TEST_F(SdkHelperTest, DefaultBridgeAnswersLoginWithFailure) {
    SDKHelper* helper = AddHelper();
    bool failed = false;
    helper->SetLoginHandler(nullptr, [&] { failed = true; });
    helper->AutoLogin();
    EXPECT_TRUE(failed);
    EXPECT_EQ(helper->Requests(), (Strings{"AutoLogin", "LoginFail"}));
}

// Four calls leave three entries, because an empty address is not recorded. Extra data is written
// with its number ahead of the text: ("{}", 6) becomes "SubmitExtraData:6:{}".
TEST_F(SdkHelperTest, ForwardedRequestsAreRecorded) {
    SDKHelper* helper = AddHelper();
    helper->UpdateApp("");
    helper->UpdateApp("http://127.0.0.1/app.apk");
    helper->SubmitExtraData("{}", 6);
    helper->SubmitExtraData("{\"msg\":\"1\", \"loadType\":\"1\"}", 20);
    EXPECT_EQ(helper->Requests(),
              (Strings{"UpdateApp:http://127.0.0.1/app.apk", "SubmitExtraData:6:{}",
                       "SubmitExtraData:20:{\"msg\":\"1\", \"loadType\":\"1\"}"}));
}

// The field after the word becomes the post's type and the JSON members become its data. Values
// are kept as text, so the number 12 is compared as "12".
TEST_F(SdkHelperTest, TelemetryMessageBecomesAPost) {
    LogHelp* telemetry = SceneObject::Create("Telemetry")->AddComponent<LogHelp>();
    SDKHelper* helper = AddHelper();
    helper->OnMessage("MSG_SEND_TO_SERVER::roleLevel::{\"level\":12,\"name\":\"ann\"}");
    // Stops the test when there is no post, since the lines below index the first one.
    ASSERT_EQ(telemetry->Posts().size(), 1u);
    EXPECT_EQ(telemetry->Posts()[0].type, "roleLevel");
    EXPECT_EQ(telemetry->Posts()[0].data.at("level"), "12");
    EXPECT_EQ(telemetry->Posts()[0].data.at("name"), "ann");
}

TEST_F(SdkHelperTest, ExitMessageQuitsTheApplication) {
    SDKHelper* helper = AddHelper();
    helper->OnMessage("onSdkExit");
    EXPECT_TRUE(Application::IsQuitRequested());
}

// The type registered under "VurkSDKHelper" at the moment the helper is created is the one it
// gets, so the registration has to come before AddHelper().
TEST_F(SdkHelperTest, BridgePlatformIdReplacesTheRowsAndItsHostOverrideApplies) {
    // A channel bridge that reports a platform id of its own, in the place of the default one.
    ComponentRegistry::Register<TestBridge>("VurkSDKHelper");
    SDKHelper* helper = AddHelper();
    // Comes after the helper has made its bridge. The existing bridge stays a TestBridge, as the
    // cast on the next line checks.
    SDKFactory::RegisterBridges();
    EXPECT_NE(dynamic_cast<TestBridge*>(helper->sdkParent), nullptr);
    EXPECT_EQ(config->platformData().platformId, PlatformId::orvo);
    // The host of a row not yet resolved asks the front end's bridge first.
    PlatformData row = *PlatformDataAll::Find(PlatformDataEnum::vurkOut);
    // The row is a copy of the table's entry, and the expected address is the one
    // TestBridge::GetHostUrl() returns.
    EXPECT_EQ(row.host(), "http://127.0.0.1:7070/");
}

// Needs no SDKHelper, only the configuration. Posts() keeps the order of the calls, so index 1 is
// the version update, and the argument of DecodeGameFinishHttp(3) becomes part of the type,
// "decode3".
TEST_F(SdkHelperTest, TelemetryRecordsPostsAndTakesTheRowsChannel) {
    LogHelp* telemetry = SceneObject::Create("Telemetry")->AddComponent<LogHelp>();
    EXPECT_EQ(LogHelp::instance(), telemetry);
    EXPECT_EQ(telemetry->channelId(), config->platformData().channelId);
    telemetry->ActiveGameHttpRequest();
    telemetry->UpdateVersionHttpRequest(1700000000, 2, 35);
    telemetry->DecodeGameStartHttp();
    telemetry->DecodeGameFinishHttp(3);
    telemetry->DecodeGameFinishHttpRequest();
    Strings types;
    for (auto& p : telemetry->Posts()) types.push_back(p.type);
    EXPECT_EQ(types, (Strings{"activation", "updata", "decodeStart", "decode3", "decodeFinish"}));
    const auto& update = telemetry->Posts()[1].data;
    EXPECT_EQ(update.at("reach_update_time"), "1700000000");
    EXPECT_EQ(update.at("update_status"), "2");
    EXPECT_EQ(update.at("use_time"), "35");
    // This value is not an argument but is filled in by the call, and it differs between runs, so
    // only a lower bound can be checked.
    EXPECT_GT(std::stoll(update.at("update_time")), 1600000000LL);
    EXPECT_TRUE(telemetry->Posts()[0].data.empty());

    // The network state it reports decides the configuration's reachability first.
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    // Application still says the local network is reachable, so the false answer can only come
    // from the reported state.
    telemetry->SetNetworkState("no network");
    EXPECT_FALSE(GameConfig::IsNetworkReachability());
    telemetry->SetNetworkState("wifi");
    EXPECT_TRUE(GameConfig::IsNetworkReachability());
}

}  // namespace

namespace {

// On the platform delivery line the default bridge has no asset packs: it answers the update's
// request with the asset-pack error, so the split download reports it instead of waiting.
TEST_F(SdkHelperTest, DefaultBridgeAnswersAnAssetPackRequestWithTheAssetPackError) {
    // The returned helper is not needed. It has to exist so that its bridge can answer the
    // update's request.
    AddHelper();
    // Has to be set before StartLoadSplit(), which would otherwise not take the asset-pack route.
    config->platformData().appSpliteCompressMode = "aab";
    Core::VersionMgr& update = *Core::VersionMgr::instance();
    std::vector<std::pair<Core::VersionMgr::ErrorType, std::string>> errors;
    // Collects every report, so the size check below also shows that the error is told just once.
    update.onError = [&](Core::VersionMgr::ErrorType type, const std::string& text) {
        errors.emplace_back(type, text);
    };
    // Starting only enters loadAppSplit. The switch to the error state, with the split number 1 in
    // its text, is seen after the following Step().
    update.StartLoadSplit(1);
    EXPECT_EQ(update.state(), Core::VersionMgr::UpdateState::loadAppSplit);
    update.Step();
    EXPECT_EQ(update.state(), Core::VersionMgr::UpdateState::error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, Core::VersionMgr::ErrorType::net);
    EXPECT_EQ(errors[0].second, "no asset-pack delivery on this platform, split 1");
    SDKHelper::aab_error = false;
}

}  // namespace
