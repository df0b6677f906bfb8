// The game activity of a headless Android run: its settings file, the methods it answers with
// their declared result types, and its messages, delivered on a later frame to the registered
// object's receivers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "hostsdk/ActivitySettings.h"
#include "hostsdk/ChannelSdk.h"
#include "hostsdk/GameActivity.h"
#include "hostsdk/MessageReceiver.h"
#include "support/TempDir.h"

using kiln::hostsdk::ActivitySettings;
using kiln::hostsdk::GameActivity;
using kiln::hostsdk::JavaError;
using kiln::hostsdk::JavaValue;
using kiln::hostsdk::ResultType;
using Strings = std::vector<std::string>;

namespace {

// FromJson refuses unknown keys, so parsing this text without an exception already shows that each
// key in it is accepted, including those with no expectation of their own below.
TEST(ActivitySettingsTest, ReadsEveryKeyOfTheFile) {
    const auto s = ActivitySettings::FromJson(R"({
        "account": {"userId": 10001, "userName": "kiln", "token": "t-1"},
        "accounts": [{"userId": "10002"}],
        "login": "cancel", "purchase": "success", "exitDialog": "confirm",
        "delay": 2, "delays": {"login": 0.5},
        "functions": ["logout"], "switchLogin": 0, "platformId": 4, "useSdk": 1,
        "hostUrl": "http://127.0.0.1/h/", "packageName": "org.kiln.demo", "gameId": 7,
        "subChannelId": 3, "meta": {"K": "v"}, "commonMsg": {"a": "b"},
        "packs": {"source": "/srv/packs", "names": {"1": "one"}, "fastFollow": "ff",
                  "chunkBytes": 10, "fail": ["one"]}})");
    // The single "account" comes first and the entries of "accounts" follow it, giving 10001 and
    // then 10002.
    ASSERT_EQ(s.accounts.size(), 2u);
    // The file gives this id as a number and the next one as text; both are stored as text.
    EXPECT_EQ(s.accounts[0].userId, "10001");
    EXPECT_EQ(s.accounts[0].token, "t-1");
    EXPECT_EQ(s.accounts[1].userId, "10002");
    EXPECT_EQ(s.login, ActivitySettings::Outcome::Cancel);
    EXPECT_EQ(s.purchase, ActivitySettings::Outcome::Success);
    EXPECT_EQ(s.exitDialog, ActivitySettings::ExitDialog::Confirm);
    EXPECT_EQ(s.delayLogin, 0.5);  // named delays win over "delay"
    // Neither purchase nor packs is listed under "delays", so both fall back to the general delay
    // of 2 seconds.
    EXPECT_EQ(s.delayPurchase, 2.0);
    EXPECT_EQ(s.delayPacks, 2.0);
    EXPECT_EQ(s.functions, Strings{"logout"});
    EXPECT_EQ(s.switchLogin, 0);
    EXPECT_EQ(s.platformId, 4);
    EXPECT_EQ(s.packageName, "org.kiln.demo");
    EXPECT_EQ(s.meta.at("K"), "v");
    EXPECT_EQ(s.packSource, "/srv/packs");
    // JSON object keys are text, so the split number "1" is converted to the integer key 1.
    EXPECT_EQ(s.packNames, (std::map<int32_t, std::string>{{1, "one"}}));
    EXPECT_EQ(s.fastFollowPack, "ff");
    EXPECT_EQ(s.chunkBytes, 10);
    EXPECT_EQ(s.failPacks, Strings{"one"});
}

TEST(ActivitySettingsTest, DefaultsFailLoginWithoutAnAccountAndDeclinePurchases) {
    const auto s = ActivitySettings::FromJson("{}");
    EXPECT_TRUE(s.accounts.empty());
    // An absent "login" stays unset instead of turning into a particular outcome, so it can be
    // told apart from a file that names one.
    EXPECT_FALSE(s.login.has_value());
    EXPECT_EQ(s.purchase, ActivitySettings::Outcome::Fail);
    EXPECT_EQ(s.exitDialog, ActivitySettings::ExitDialog::None);
    // Split 1 has a pack name even when the file lists none.
    EXPECT_EQ(s.packNames.at(1), "kiln_split_1");
}

TEST(ActivitySettingsTest, BadFilesNameTheirFault) {
    // Each case pairs a settings text with a fragment its error must contain. They cover the wrong
    // top-level type, bad values, unknown keys, an empty id, a pack name that would climb out of
    // its folder, and 99999999999, which exceeds the 32-bit maximum of 2147483647.
    const std::pair<const char*, const char*> cases[] = {
        {"[1]", "not a JSON object"},
        {"{\"purchase\": \"maybe\"}", "\"purchase\" must be \"success\" or \"fail\""},
        {"{\"login\": 1}", "\"login\" must be a text"},
        {"{\"delay\": -1}", "\"delay\" must be a number of seconds"},
        {"{\"delays\": {\"boot\": 1}}", "\"delays.boot\" is not a known delay"},
        {"{\"account\": {\"userName\": \"x\"}}", "\"account.userId\" must not be empty"},
        {"{\"packs\": {\"names\": {\"1\": \"../up\"}}}", "must be a plain pack name"},
        {"{\"packs\": {\"names\": {\"one\": \"a\"}}}", "must be a split number"},
        {"{\"colour\": \"red\"}", "\"colour\" is not a known key"},
        {"{\"gameId\": 99999999999}", "\"gameId\" is out of range"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        try {
            ActivitySettings::FromJson(text);
            // Reached only if the text was accepted; the failure is recorded and the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // Matches a fragment, so the message may carry a prefix in front of the reason.
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
}

// Takes one path through three states in order: no file, a file with a bad value, and a valid file
// that overwrites it.
TEST(ActivitySettingsTest, LoadNamesTheFile) {
    kiln::test::TempDir dir{"kiln-activity-"};
    const std::string path = (dir.Path() / "activity.json").string();
    EXPECT_THROW(ActivitySettings::Load(path), std::runtime_error);
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it. Giving the stream a name would leave the content buffered.
    std::ofstream(path) << "{\"purchase\": 3}";
    try {
        ActivitySettings::Load(path);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        // Load puts the path in front of the parser's message, so the user learns which file to
        // edit as well as which key.
        EXPECT_NE(std::string(e.what()).find(path + ": activity settings: \"purchase\""),
                  std::string::npos)
            << e.what();
    }
    std::ofstream(path) << "{\"purchase\": \"success\", \"packs\": {\"source\": \"packs\"}}";
    const auto s = ActivitySettings::Load(path);
    EXPECT_EQ(s.purchase, ActivitySettings::Outcome::Success);
    // A relative pack source is resolved against the folder of the settings file, not the working
    // directory. The absolute "/srv/packs" in the first test is kept as it stands.
    EXPECT_EQ(s.packSource, (dir.Path() / "packs").string());
}

// The methods the Android bridges call, with the result types they ask for.
TEST(GameActivityTest, AnswersEveryMethodTheBridgesCallInItsDeclaredType) {
    // Current() is shared by the tests in this process, so settings left by another test are
    // replaced with defaults first.
    GameActivity::Current().Configure({});
    // The names are lookup keys and must match character for character, unusual spellings
    // included. GetUserId appears twice because it answers both as text and as an integer.
    const std::pair<const char*, ResultType> methods[] = {
        {"GetPlatformId", ResultType::Int},
        {"GetUseSdk", ResultType::Int},
        {"GetHostUrl", ResultType::Text},
        {"GetWebUrl", ResultType::Text},
        {"GetVersionUrl", ResultType::Text},
        {"SetChannelVersion", ResultType::None},
        {"isSupportFunc", ResultType::Int},
        {"GetSignalStrength", ResultType::Float},
        {"GetCpuInfo", ResultType::Text},
        {"GetNotchInfoStr", ResultType::Text},
        {"callStringMethod", ResultType::Text},
        {"CopyTextToClipboard", ResultType::None},
        {"reqCommonMsg", ResultType::Text},
        {"SetPrivaryStatu", ResultType::None},
        {"initCallBackGameObject", ResultType::None},
        {"getApplicationContext", ResultType::Object},
        {"queryAssetPackStatusByName", ResultType::Text},
        {"QueryAllAssetPackStates", ResultType::None},
        {"reqestDownLoadAssetPackByName", ResultType::None},
        {"GetOnDemandAssetPackNameByNum", ResultType::Text},
        {"reqestDownLoadAssetPackBySplitNum", ResultType::None},
        {"reqestDownLoadAllAssetPacks", ResultType::None},
        {"getAbsoluteAssetPath", ResultType::Text},
        {"getAbsoluteAssetPathBySplitNum", ResultType::Text},
        {"getFastFollowAbsoluteAssetPath", ResultType::Text},
        {"registerListenerAAB", ResultType::None},
        {"unregisterListenerAAB", ResultType::None},
        {"clearListenersAAB", ResultType::None},
        {"cancelAAB", ResultType::Text},
        {"cancelAABBySplitNum", ResultType::Text},
        {"removePackAAB", ResultType::None},
        {"removePackBySplitNum", ResultType::None},
        {"isExistInAssetPackBySplitNumAndPath", ResultType::Bool},
        {"isExistByAssetPackNameAndPath", ResultType::Bool},
        {"login", ResultType::None},
        {"logout", ResultType::None},
        {"switchLogin", ResultType::None},
        {"exit", ResultType::None},
        {"isSupportExit", ResultType::Int},
        {"Mmai", ResultType::None},
        {"SubmitExtraData", ResultType::None},
        {"ShowAccountCenter", ResultType::None},
        {"kickOff", ResultType::None},
        {"IsSupportSwitchLogin", ResultType::Int},
        {"GetGameId", ResultType::Int},
        {"GetSubChannelID", ResultType::Int},
        {"GetSDKVersionCode", ResultType::Text},
        {"GetSDKToken", ResultType::Text},
        {"GetUserId", ResultType::Text},
        {"GetUserId", ResultType::Int},
        {"GetUserName", ResultType::Text},
        {"GetSdkExtension", ResultType::Text},
        {"GetSubChannelSubName", ResultType::Text},
        {"GetDeviceId", ResultType::Text},
        {"GetIdentifyId", ResultType::Text},
        {"GetMetaString", ResultType::Text},
        {"GetDevicesInfo", ResultType::Text},
        {"GetNetworkState", ResultType::Text},
        {"doRestart", ResultType::None},
    };
    const auto declared = GameActivity::Current().Methods();
    for (const auto& [name, type] : methods) {
        SCOPED_TRACE(name);
        const auto it = declared.find(name);
        // Stops the test at a missing name, because the iterator is dereferenced below.
        ASSERT_NE(it, declared.end());
        if (type != ResultType::None) {
            // A method may declare several result types, so the one asked for only has to be among
            // them.
            EXPECT_NE(std::find(it->second.begin(), it->second.end(), type), it->second.end());
        } else {
            // A method without a result must declare None and nothing besides.
            EXPECT_EQ(it->second, std::vector<ResultType>{ResultType::None});
        }
    }
    // Exactly these: the scripts' generic gateways reach nothing else.
    std::set<std::string> names;
    for (const auto& m : methods) names.insert(m.first);
    // The set folds the two GetUserId rows into one, so the 59 rows give 58 names. Each was found
    // in the map above, so equal sizes mean that the two sets of names are identical.
    EXPECT_EQ(names.size(), declared.size());
}

// A component that takes the activity's messages, as the Android bridge does.
class Receiver : public kiln::engine::Component, public kiln::hostsdk::MessageReceiver {
public:
    bool ReceiveActivityMessage(const std::string& method, const std::string& message) override {
        // Returning false tells the sender that this receiver does not handle the method.
        if (method != "OnMessage") return false;
        // Lets a test make the receiver fail in the middle of a delivery.
        if (message == "throw") throw std::runtime_error("receiver failed");
        got.push_back(message);
        return true;
    }
    Strings got;
};

// Runs the shared activity against a real player, with one account and a receiver on an object
// named "Sdk". Nothing is delivered until a test registers that object through
// initCallBackGameObject and then steps the player.
class GameActivityFrames : public ::testing::Test {
protected:
    GameActivityFrames() {
        kiln::engine::Log::SetConsoleSink(false);
        ActivitySettings s;
        s.accounts = {{"10001", "kiln", "t-1"}};
        // Only login is delayed; the other replies are due on the next frame.
        s.delayLogin = 0.5;
        activity.Configure(s);
        // The name is what registration looks up. The fixture keeps a plain pointer and never
        // deletes the component.
        receiver = kiln::engine::SceneObject::Create("Sdk")->AddComponent<Receiver>();
    }
    ~GameActivityFrames() override {
        // The player goes first, while the activity still has its settings; then the shared
        // activity returns to defaults so that the next test inherits nothing.
        player.Shutdown();
        activity.Configure({});
    }
    void Call(const std::string& method, std::vector<JavaValue> args = {}) {
        // Asks for no result, so it suits only methods declared as None; the value-returning ones
        // go through activity.Call directly.
        activity.Call(method, args, ResultType::None);
    }
    // Declared first, so the player exists before the constructor body creates the scene object.
    kiln::engine::Player player;
    GameActivity& activity = GameActivity::Current();
    Receiver* receiver = nullptr;
};

TEST_F(GameActivityFrames, RepliesArriveAfterTheirDelayOnALaterFrame) {
    Call("initCallBackGameObject", {std::string("Sdk"), std::string("OnMessage")});
    Call("login");
    Call("Mmai", {std::string("{}")});  // declined by default, no delay
    // Calling a method never reaches the receiver directly; even a reply without delay waits for a
    // frame.
    EXPECT_TRUE(receiver->got.empty());
    player.Step(0.1f);
    ASSERT_EQ(receiver->got.size(), 1u);
    EXPECT_EQ(receiver->got[0], "mmaiFail::payment declined");
    // The clock is now at 0.4 s, still short of the 0.5 s login delay. The next step takes it to
    // 0.6 s, and the margins keep float rounding from deciding the result.
    player.Step(0.3f);
    EXPECT_EQ(receiver->got.size(), 1u);
    player.Step(0.2f);
    ASSERT_EQ(receiver->got.size(), 2u);
    // Messages have the form event::payload, and this payload is compact JSON with its keys in
    // alphabetical order. The comparison is exact, so a change of spacing or key order fails it.
    EXPECT_EQ(receiver->got[1],
              "loginSuccess::{\"token\":\"t-1\",\"userId\":\"10001\",\"userName\":\"kiln\"}");
    EXPECT_TRUE(activity.Channel().LoggedIn());
}

TEST_F(GameActivityFrames, UndeliverableMessagesAreDroppedAndAFailingReceiverStopsNothing) {
    activity.Post("nobody registered");
    // The message has no target at this frame and is dropped for good; registering afterwards does
    // not bring it back.
    player.Step(0.1f);
    Call("initCallBackGameObject", {std::string("Sdk"), std::string("OnMessage")});
    activity.Post("throw");
    activity.Post("after");
    // Both messages fall due on the same frame. The exception from the first must neither leave
    // Step nor keep the second from arriving.
    player.Step(0.1f);
    EXPECT_EQ(receiver->got, Strings{"after"});
    Call("initCallBackGameObject", {std::string("Missing"), std::string("OnMessage")});
    activity.Post("lost");
    player.Step(0.1f);
    EXPECT_EQ(receiver->got, Strings{"after"});
    // Messages that could not be delivered leave the queue too, so they are not retried on later
    // frames.
    EXPECT_EQ(activity.QueuedMessages(), 0u);
}

TEST_F(GameActivityFrames, CallsCheckTheirMethodAndArguments) {
    EXPECT_THROW(activity.Call("noSuch", {}, ResultType::None), JavaError);
    // The method exists but declares only Int, so asking for Text is an error, not a conversion.
    EXPECT_THROW(activity.Call("GetGameId", {}, ResultType::Text), JavaError);
    // The argument's type is checked as well: Mmai takes text and gets an integer here.
    EXPECT_THROW(activity.Call("Mmai", {int32_t{1}}, ResultType::None), JavaError);
    EXPECT_THROW(activity.Call("SubmitExtraData", {std::string("x")}, ResultType::None), JavaError);
    // An account is configured, but nobody has logged in, so the integer form of the user id is 0
    // and not 10001.
    EXPECT_EQ(std::get<int32_t>(activity.Call("GetUserId", {}, ResultType::Int)), 0);
    // The four refused calls are recorded along with the successful one: 4 + 1 = 5. The record
    // must also start empty for each test, although the activity is shared.
    EXPECT_EQ(activity.Calls().size(), 5u);
}

}  // namespace
