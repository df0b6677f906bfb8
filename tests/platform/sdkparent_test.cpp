/*
 * Pins down what an SDKParent does when no channel bridge overrides it. A table gives each
 * operation its expected answer and log line, and one parameterized test runs a row against a
 * fresh bare bridge, with the Text() overloads turning the different return types into comparable
 * strings. A second fixture places the default bridge behind SDKHelper and follows logins, adverts
 * and purchases to the callbacks, which are called before the request returns. Log counts depend
 * on where a LogCatcher is created, because making a bridge writes lines of its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/GameConfig.h"
#include "core/Logger.h"
#include "engine/Application.h"
#include "engine/SceneObject.h"
#include "platform/SDKHelper.h"
#include "platform/SDKParent.h"
#include "platform/VurkSDKHelper.h"
#include "support/LogCatcher.h"
#include "support/WiredShell.h"

using namespace kiln::engine;
using kiln::test::LogCatcher;
using Strings = std::vector<std::string>;

namespace {

// The overloads put the kind in front of the value, so a changed return type fails even when the
// value looks the same: a zero is "int:0" here but "float:0.000000" from the float overload.
std::string Text(int32_t v) {
    return "int:" + std::to_string(v);
}
std::string Text(float v) {
    return "float:" + std::to_string(v);
}
std::string Text(double v) {
    return "double:" + std::to_string(v);
}
// A raw character pointer would also land here, since its conversion to bool is preferred over the
// one to std::string. Pass std::string objects to get the text overload.
std::string Text(bool v) {
    return v ? "true" : "false";
}
std::string Text(const std::string& v) {
    return "text:" + v;
}
// Keeps a missing text apart from an empty one: no value gives "none", a held "" gives "text:".
std::string Text(const std::optional<std::string>& v) {
    return v ? Text(*v) : "none";
}
// Tells only nil from not nil. What a value holds does not appear in the result.
std::string Text(const kiln::lua::Value& v) {
    return std::holds_alternative<kiln::lua::Nil>(v) ? "none" : "some";
}

// One bridge operation: how to call it, what it answers ("" for no result) and the one line it
// writes ("" for none) with that line's kind.
struct OpCase {
    // Also becomes part of the generated test name, so it has to be unique and made of letters,
    // digits and underscores.
    const char* name;
    std::function<std::string(SDKParent&)> call;
    // An operation that returns an empty text has "text:" here. The plain "" is left for
    // operations that return nothing.
    std::string result;
    std::string line;
    // Last and with a default, so that rows expecting an ordinary line or none can leave it out.
    // It is not looked at when line is empty.
    LogType type = LogType::Log;
};
// Tests show the case by its name.
void PrintTo(const OpCase& c, std::ostream* os) {
    *os << c.name;
}

// Commas between the arguments are protected by the parentheses of the call itself, so an
// expression with several arguments is still one macro argument.
#define OP(call_expr) [](SDKParent& b) { return Text(b.call_expr); }
// Returns an empty string to fit the same signature as OP, and this is what the "" in the row's
// result is compared with.
#define VOID_OP(call_expr)    \
    [](SDKParent& b) {        \
        b.call_expr;          \
        return std::string(); \
    }

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Float and double answers are written through Text(), which gives both sides the
// same formatting, for example "float:-1.000000". The rows that expect a warning are Init,
// AutoLoginSpecial1 and LoginOut.
const std::vector<OpCase>& Cases() {
    // Already carries the "text:" prefix. The line of the same row joins the three arguments
    // without separators: "C", "m" and "{}" give "OnMessage:Cm{}".
    const std::string exist = "text:{\"exist\":\"false\"}";
    static const std::vector<OpCase> cases = {
        {"GetPlatformId", OP(GetPlatformId()), "int:-1", ""},
        {"GetUseSdk", OP(GetUseSdk()), "int:-1", ""},
        {"GetHostUrl", OP(GetHostUrl()), "text:", ""},
        {"GetWebUrl", OP(GetWebUrl()), "text:", ""},
        {"GetVersionUrl", OP(GetVersionUrl()), "text:", ""},
        {"Init", VOID_OP(Init("obj")), "", "SDKParent.Init()", LogType::Warning},
        {"ShowLoginView", VOID_OP(ShowLoginView()), "", ""},
        {"AutoLoginSpecial1", VOID_OP(AutoLoginSpecial1()), "", "SDKParent.AutoLoginSpecial1()",
         LogType::Warning},
        {"AutoLoginSpecial2", VOID_OP(AutoLoginSpecial2()), "", ""},
        {"DoExit", VOID_OP(DoExit()), "", ""},
        {"LoginOut", VOID_OP(LoginOut()), "", "SDKParent.LoginOut()", LogType::Warning},
        {"LogOutCallback", VOID_OP(LogOutCallback()), "", ""},
        {"GetSDKVersionCode", OP(GetSDKVersionCode()), "text:", ""},
        {"GetSDKToken", OP(GetSDKToken()), "text:", ""},
        {"SetSDKToken", VOID_OP(SetSDKToken("t")), "", ""},
        {"GetUserId", OP(GetUserId()), "text:", ""},
        {"SetUserId", VOID_OP(SetUserId("u")), "", ""},
        {"GetUserName", OP(GetUserName()), "text:", ""},
        {"IsSupportSwitchLogin", OP(IsSupportSwitchLogin()), "int:1", ""},
        {"SetUserInfo", VOID_OP(SetUserInfo("{}")), "", ""},
        {"SetChannelVersion", VOID_OP(SetChannelVersion("1")), "", ""},
        {"SubmitExtraData", VOID_OP(SubmitExtraData("{}", 3)), "", ""},
        {"isSupportFunc", OP(isSupportFunc("x")), "int:0", ""},
        {"requestPermissionsEx", VOID_OP(requestPermissionsEx()), "", ""},
        {"GetSdkUserName", OP(GetSdkUserName()), "text:", ""},
        {"GetGameStr", OP(GetGameStr()), "text:", ""},
        {"GetBatteryLevel", OP(GetBatteryLevel()), Text(-1.0f), ""},
        {"GetSignalStrength", OP(GetSignalStrength()), Text(-1.0f), ""},
        {"GetCpuInfo", OP(GetCpuInfo()), "text:--", ""},
        {"OnSignalStrengthsChanged", VOID_OP(OnSignalStrengthsChanged("4")), "", ""},
        {"InitCharge", VOID_OP(InitCharge(kiln::lua::LuaTable())), "", ""},
        {"OnMsgCommonCB", VOID_OP(OnMsgCommonCB("x")), "", ""},
        {"ChangeStoreIdToGameId", OP(ChangeStoreIdToGameId(5)), "int:-1", ""},
        {"GetSdkExtension", OP(GetSdkExtension()), "text:", ""},
        {"GetSubChannelId", OP(GetSubChannelId()), "int:0", ""},
        {"GetCurChannelSubName", OP(GetCurChannelSubName()), "text:", ""},
        {"CallStringMethod", OP(CallStringMethod("C", "m", "{}")), exist, "OnMessage:Cm{}"},
        {"ShowAccountCenter", VOID_OP(ShowAccountCenter()), "", ""},
        {"CopyTextToClipboard", VOID_OP(CopyTextToClipboard("s")), "", ""},
        {"GetEvn", OP(GetEvn()), "int:1", ""},
        {"GetGameId", OP(GetGameId()), "int:1", ""},
        {"KickOff", VOID_OP(KickOff()), "", ""},
        {"GetDeviceId", OP(GetDeviceId()), "text:", ""},
        {"GetIdentifyId", OP(GetIdentifyId()), "text:", ""},
        {"GetNotchInfoStr", OP(GetNotchInfoStr()), "text:", ""},
        {"GetMeta", OP(GetMeta("PrivacyDefault")), "text:", ""},
        {"reqCommonMsg", OP(reqCommonMsg("k")), "text:", ""},
        {"queryAssetPackStatusByName", VOID_OP(queryAssetPackStatusByName("p1")), "",
         "SDKParent:queryAssetPackStatusByName() p1"},
        {"QueryAllAssetPackStates", VOID_OP(QueryAllAssetPackStates()), "",
         "SDKParent:QueryAllAssetPackStates()"},
        {"reqestDownLoadAssetPackByName", VOID_OP(reqestDownLoadAssetPackByName("p1")), "",
         "SDKParent:reqestDownLoadAssetPackByName() asset_pack_name:p1"},
        {"GetOnDemandAssetPackNameByNum", OP(GetOnDemandAssetPackNameByNum(2)), "text:", ""},
        {"reqestDownLoadAssetPackBySplitNum", VOID_OP(reqestDownLoadAssetPackBySplitNum(2)), "",
         "SDKParent:reqestDownLoadAssetPackBySplitNum() split_num:2"},
        {"reqestDownLoadAllAssetPacks", VOID_OP(reqestDownLoadAllAssetPacks()), "",
         "SDKParent:reqestDownLoadAllAssetPacks()"},
        {"GetAssetPackStatus", OP(GetAssetPackStatus("p1")),
         "text:", "SDKParent:GetAssetPackStatus() asset_pack_name:p1"},
        {"getAbsoluteAssetPath", OP(getAbsoluteAssetPath("p1")),
         "text:", "SDKParent:getAbsoluteAssetPath() asset_pack_name:p1"},
        {"getAbsoluteAssetPathBySplitNum", OP(getAbsoluteAssetPathBySplitNum(3)),
         "text:", "SDKParent:getAbsoluteAssetPathBySplitNum() split_num:3"},
        {"getFastFollowAbsoluteAssetPath", OP(getFastFollowAbsoluteAssetPath()),
         "text:", "SDKParent:getFastFollowAbsoluteAssetPath()"},
        {"registerListenerAAB", VOID_OP(registerListenerAAB()), "",
         "SDKParent:registerListenerAAB()"},
        {"unregisterListenerAAB", VOID_OP(unregisterListenerAAB()), "",
         "SDKParent:unregisterListenerAAB()"},
        {"clearListenersAAB", VOID_OP(clearListenersAAB()), "", "SDKParent:clearListenersAAB()"},
        {"cancelAAB", OP(cancelAAB("p1")), "text:", "SDKParent:cancelAAB() asset_pack_name:p1"},
        {"cancelAABBySplitNum", OP(cancelAABBySplitNum(1)),
         "text:", "SDKParent:cancelAABBySplitNum() split_num:1"},
        {"removePackAAB", VOID_OP(removePackAAB("p1")), "",
         "SDKParent:removePackAAB() asset_pack_name:p1"},
        {"removePackBySplitNum", VOID_OP(removePackBySplitNum(1)), "",
         "SDKParent:removePackBySplitNum() split_num:1"},
        {"isExistInAssetPackBySplitNumAndPath",
         OP(isExistInAssetPackBySplitNumAndPath(1, "/a.kiln3d")), "false",
         "SDKParent:isExistInAssetPackBySplitNumAndPath() split_num:1,relativeAssetPath:/a.kiln3d"},
        {"isExistByAssetPackNameAndPath", OP(isExistByAssetPackNameAndPath("p1", "/a.kiln3d")),
         "false",
         "SDKParent:isExistByAssetPackNameAndPath() "
         "asset_pack_name:p1,relativeAssetPath:/a.kiln3d"},
        {"GetAndroidJavaClass", OP(GetAndroidJavaClass("a.B")), "none", ""},
        {"CallStaticMethodInJava", OP(CallStaticMethodInJava("a.B", "m", {"int"}, {1.0})), "none",
         ""},
        {"GetStaticFieldInJava", OP(GetStaticFieldInJava("a.B", "f")), "none", ""},
        {"GetStaticFieldIntInJava", OP(GetStaticFieldIntInJava("a.B", "f")), "int:0", ""},
        // None, not the empty text, while common_fun_string answers "".
        {"GetStaticFieldStringInJava", OP(GetStaticFieldStringInJava("a.B", "f")), "none", ""},
        {"SetStaticFieldInJava", VOID_OP(SetStaticFieldInJava("a.B", "f", 1.0)), "", ""},
        {"common_fun_void", VOID_OP(common_fun_void("m", "a", "b")), "", ""},
        {"common_fun_int", OP(common_fun_int("m", "a", "b")), "int:0", ""},
        {"common_fun_float", OP(common_fun_float("m", "a", "b")), Text(0.0f), ""},
        {"common_fun_double", OP(common_fun_double("m", "a", "b")), Text(0.0), ""},
        {"common_fun_string", OP(common_fun_string("m", "a", "b")), "text:", ""},
        {"SetPrivaryStatu", VOID_OP(SetPrivaryStatu(true)), "", ""},
    };
    return cases;
}

// Uses a bare SDKParent with neither SDKHelper nor GameConfig, so the table can hold only
// operations that get by without them. Those that answer through the front end are tested with
// BridgeAnswerTest.
class BridgeDefaultTest : public ::testing::TestWithParam<OpCase> {
protected:
    void SetUp() override {
        // The level is static. A stricter one left by other code could filter out lines that the
        // rows expect.
        Logger::level = Logger::LogLevel::DEBUG;
        bridge = SceneObject::Create("Bridge")->AddComponent<SDKParent>();
    }
    kiln::test::WiredShell shell{"kiln-bridge-"};
    SDKParent* bridge = nullptr;
};

TEST_P(BridgeDefaultTest, AnswersItsDefaultAndWritesItsLine) {
    const OpCase& c = GetParam();
    // Created after SetUp() has made the bridge, so the lines written by that creation are not
    // counted.
    LogCatcher log;
    // The operation runs inside this check, so it has to stay ahead of the checks on the lines.
    EXPECT_EQ(c.call(*bridge), c.result);
    if (c.line.empty()) {
        // The streamed part is evaluated only on failure, when there is at least one line, so
        // front() is not reached on an empty list.
        EXPECT_TRUE(log.lines.empty()) << log.lines.front().message;
    } else {
        // Demands exactly one line and ends the test otherwise, before index 0 is used.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].type, c.type);
        // Logger lines carry a time prefix; the text must end the line.
        const std::string& m = log.lines[0].message;
        EXPECT_GE(m.size(), c.line.size());
        // Compares only the end of the message. With the 16 characters of "SDKParent.Init()" and a
        // message of 30, the comparison starts at 14. The minimum keeps the unsigned subtraction
        // from wrapping when the message is shorter, so the test fails with a readable difference
        // instead of an exception from substr().
        EXPECT_EQ(m.substr(m.size() - std::min(m.size(), c.line.size())), c.line);
    }
}

// The last argument names each case after its operation, so a failure points to the operation and
// not to a row number.
INSTANTIATE_TEST_SUITE_P(Operations, BridgeDefaultTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The operations that answer through the front end, and the purchase callbacks.
class BridgeAnswerTest : public ::testing::Test {
protected:
    void SetUp() override {
        config =
            static_cast<GameConfig*>(SceneObject::Create("Config")->AddComponent("GameConfig"));
        helper = SceneObject::Create("Engine")->AddComponent<SDKHelper>();
        // Borrowed from the helper, and valid only while the helper's object exists.
        bridge = helper->sdkParent;
    }
    kiln::test::WiredShell shell{"kiln-bridge-"};
    GameConfig* config = nullptr;
    SDKHelper* helper = nullptr;
    SDKParent* bridge = nullptr;
};

// Builds a second bridge by hand on its own object. The catcher starts after the fixture's bridge
// was made, so only this one's two lines are seen. They are compared in full, since they carry no
// time prefix.
TEST_F(BridgeAnswerTest, CreationLogsKeepsTheObjectAndInitsWithItsName) {
    LogCatcher log;
    SceneObject* owner = SceneObject::Create("Channel");
    owner->AddComponent<SDKParent>();
    EXPECT_TRUE(owner->IsKeptAcrossLoads());
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].message, "SDKParent.Awake()");
    EXPECT_EQ(log.lines[1].message, "SDKParent.Init()");
    EXPECT_EQ(log.lines[1].type, LogType::Warning);
    // The start step, on the next frame.
    shell.player->Step(0.02f);
    // No frame has run since SetUp(), so the fixture's bridge is still waiting for its start step
    // and takes it in the same frame as the new one.
    EXPECT_EQ(log.Count("SDKParent.Start()", LogType::Warning),
              2);  // this bridge and the front end's
}

// Calls the bridge directly, yet the handler set on the helper is reached, and without a frame
// step: the bridge passes its answer back through the front end.
TEST_F(BridgeAnswerTest, AutoLoginFailsBeforeItReturns) {
    Strings seen;
    helper->SetLoginHandler([&] { seen.push_back("success"); }, [&] { seen.push_back("fail"); });
    bridge->AutoLogin();
    EXPECT_EQ(seen, Strings{"fail"});
}

// The list is not cleared between the two requests, so the second check also shows that the switch
// handler did not run again. The advert answer carries an empty text.
TEST_F(BridgeAnswerTest, SwitchAndAdvertAnswerBeforeTheCallReturns) {
    Strings seen;
    helper->SwitchLogin([&] { seen.push_back("switched"); });
    EXPECT_EQ(seen, Strings{"switched"});
    helper->CallAD([&](const std::string& data) { seen.push_back("ad:" + data); });
    EXPECT_EQ(seen, (Strings{"switched", "ad:"}));
}

// The failure callback gets the reason as text, while the success callback takes no argument.
TEST_F(BridgeAnswerTest, APurchaseWithoutAStoreFailsUnlessTheTestSwitchIsOn) {
    Strings seen;
    auto success = [&] { seen.push_back("success"); };
    auto fail = [&](const std::string& data) { seen.push_back("fail:" + data); };
    helper->Mmai("{\"price\":6}", success, fail);
    EXPECT_EQ(seen, Strings{"fail:no store on this platform"});

    // The switch is looked at on each purchase, so turning it on between two calls changes the
    // result on the same bridge.
    config->simulatePurchaseSuccess = true;
    seen.clear();
    helper->Mmai("{\"price\":6}", success, fail);
    EXPECT_EQ(seen, Strings{"success"});
}

// The first callback belongs to MmaiSuccess() and the second to MmaiFaild(). Calling the failure
// first gives "b:x" before "a:y", so a swapped pair would show.
TEST_F(BridgeAnswerTest, PurchaseCallbacksOfTheBridgeGetTheirTexts) {
    Strings seen;
    bridge->SetSdkMmaiCallBack([&](const std::string& d) { seen.push_back("a:" + d); },
                               [&](const std::string& d) { seen.push_back("b:" + d); });
    bridge->MmaiFaild("x");
    bridge->MmaiSuccess("y");
    EXPECT_EQ(seen, (Strings{"b:x", "a:y"}));
}

// Three calls write exactly three lines: a warning for the accepted address and one error for each
// refused one. A refused address therefore leaves no warning beside its error.
TEST_F(BridgeAnswerTest, UpdateAppOpensOnlyWebAddresses) {
    LogCatcher log;
    bridge->UpdateApp("https://127.0.0.1/app.apk");
    bridge->UpdateApp("file:///etc/passwd");
    bridge->UpdateApp("intent://x");
    EXPECT_TRUE(log.Has(LogType::Warning, "SDKParent.UpdateApp() url:https://127.0.0.1/app.apk"));
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_TRUE(log.Has(LogType::Error, "refused, not an http or https address: file:///etc"));
    EXPECT_TRUE(log.Has(LogType::Error, "refused, not an http or https address: intent://x"));
}

TEST_F(BridgeAnswerTest, DefaultBridgeAnswersPrivacyAndSubChannel) {
    auto* vurk = dynamic_cast<VurkSDKHelper*>(bridge);
    // Ends the test if the bridge is of another type, since the pointer is used from here on.
    ASSERT_NE(vurk, nullptr);
    config->privacyHost = "res.example.test";
    EXPECT_EQ(vurk->GetMeta("PrivacyDefault"), "yes");
    EXPECT_EQ(vurk->GetMeta("privacydefault"), "");
    EXPECT_EQ(vurk->GetMeta("PrivacyURL"), "http://res.example.test/def/privacy/privacy.txt");
    EXPECT_EQ(vurk->GetMeta("Other"), "");
    // Overrides the 0 that a bare SDKParent answers.
    EXPECT_EQ(vurk->GetSubChannelId(), 99999);
    // Everything else keeps the base's default.
    EXPECT_EQ(vurk->GetGameId(), 1);
    EXPECT_EQ(vurk->GetCpuInfo(), "--");
}

}  // namespace
