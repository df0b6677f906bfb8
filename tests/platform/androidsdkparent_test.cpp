// The Android bridge base against the game activity that stands in for Android's: every
// activity method it calls, answered in its declared type; the address switch; the activity's
// errors; the generic gateways; the signal level; the asynchronous messages; the storage folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <variant>

#include "android_fixture.h"
#include "engine/Application.h"
#include "hostsdk/JavaClass.h"
#include "platform/android/AndroidSDKParent.h"
#include "support/LogCatcher.h"
#include "support/TempDir.h"

using namespace kiln::engine;
using kiln::hostsdk::JavaClass;
using kiln::hostsdk::JavaError;
using kiln::test::LogCatcher;

namespace {

class AndroidBaseTest : public androidtest::AndroidShellTest {
protected:
    void SetUp() override {
        kiln::hostsdk::ActivitySettings s = WithAccount();
        s.platformId = 4;
        s.useSdk = 1;
        s.hostUrl = "http://127.0.0.1:1/host/";
        s.webUrl = " http://127.0.0.1:1/web ";
        s.versionUrl = "http://127.0.0.1:1/version";
        s.commonMsg = {{"k", "v"}};
        Activity(s);
        StartCore(PlatformDataEnum::vurkTest);
        base = dynamic_cast<AndroidSDKParent*>(bridge);
        ASSERT_NE(base, nullptr);
        TakeCalls();
    }
    AndroidSDKParent* base = nullptr;
};

// One bridge operation: what it calls on the activity and what it answers.
struct BaseCase {
    const char* name;
    std::function<std::string(AndroidSDKParent&)> run;  // the answer as text
    std::string call;                                   // "method/argument count"
    std::string answer;
};
void PrintTo(const BaseCase& c, std::ostream* os) {
    *os << c.name;
}

class AndroidBaseCallTest : public AndroidBaseTest,
                            public ::testing::WithParamInterface<BaseCase> {};

TEST_P(AndroidBaseCallTest, CallsItsActivityMethodAndAnswersInTheDeclaredType) {
    AssetConst::isUseNewAPI = true;
    const BaseCase& c = GetParam();
    EXPECT_EQ(c.run(*base), c.answer);
    EXPECT_EQ(TakeCalls(), Strings{c.call});
}

using B = AndroidSDKParent;
std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
INSTANTIATE_TEST_SUITE_P(
    Operations, AndroidBaseCallTest,
    ::testing::Values(
        BaseCase{"GetPlatformId", [](B& b) { return Num(b.GetPlatformId()); }, "GetPlatformId/0",
                 "4"},
        BaseCase{"GetUseSdk", [](B& b) { return Num(b.GetUseSdk()); }, "GetUseSdk/0", "1"},
        BaseCase{"GetHostUrl", [](B& b) { return b.GetHostUrl(); }, "GetHostUrl/0",
                 "http://127.0.0.1:1/host/"},
        BaseCase{"GetWebUrl", [](B& b) { return b.GetWebUrl(); }, "GetWebUrl/0",
                 " http://127.0.0.1:1/web "},
        BaseCase{"GetVersionUrl", [](B& b) { return b.GetVersionUrl(); }, "GetVersionUrl/0",
                 "http://127.0.0.1:1/version"},
        BaseCase{"SetChannelVersion",
                 [](B& b) {
                     b.SetChannelVersion("7.1");
                     return kiln::hostsdk::GameActivity::Current().ChannelVersion();
                 },
                 "SetChannelVersion/1", "7.1"},
        BaseCase{"isSupportFunc", [](B& b) { return Num(b.isSupportFunc("logout")); },
                 "isSupportFunc/1", "1"},
        BaseCase{"GetCpuInfo", [](B& b) { return b.GetCpuInfo(); }, "GetCpuInfo/0", "headless"},
        BaseCase{"CallStringMethod", [](B& b) { return b.CallStringMethod("C", "m", "{}"); },
                 "callStringMethod/3", "{\"exits\":\"false\"}"},
        BaseCase{"CopyTextToClipboard",
                 [](B& b) {
                     b.CopyTextToClipboard("copied");
                     return kiln::hostsdk::GameActivity::Current().Clipboard();
                 },
                 "CopyTextToClipboard/1", "copied"},
        BaseCase{"GetNotchInfoStr", [](B& b) { return b.GetNotchInfoStr(); }, "GetNotchInfoStr/0",
                 "0|0|0|0"},
        BaseCase{"reqCommonMsg", [](B& b) { return b.reqCommonMsg("k"); }, "reqCommonMsg/1", "v"},
        BaseCase{"SetPrivaryStatu",
                 [](B& b) {
                     b.SetPrivaryStatu(true);
                     return std::string(
                         kiln::hostsdk::GameActivity::Current().PrivacyAccepted() ? "on" : "off");
                 },
                 "SetPrivaryStatu/1", "on"},
        BaseCase{"common_fun_void",
                 [](B& b) {
                     b.common_fun_void("initCallBackGameObject", "Engine", "OnMessage");
                     return kiln::hostsdk::GameActivity::Current().CallbackObject();
                 },
                 "initCallBackGameObject/2", "Engine"},
        BaseCase{"common_fun_int",
                 [](B& b) { return Num(b.common_fun_int("GetGameId", "a", "b")); }, "GetGameId/2",
                 "1"},
        BaseCase{"common_fun_float",
                 [](B& b) { return Num(b.common_fun_float("GetSignalStrength", "a", "b")); },
                 "GetSignalStrength/2", "0"},
        BaseCase{"common_fun_string",
                 [](B& b) { return b.common_fun_string("GetCpuInfo", "a", "b"); }, "GetCpuInfo/2",
                 "headless"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AndroidBaseTest, SignalStrengthFollowsTheReachability) {
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(base->GetSignalStrength(), 0.0f);
    EXPECT_EQ(TakeCalls(), Strings{"GetSignalStrength/0"});
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(base->GetSignalStrength(), -1.0f);  // nothing reported yet
    base->OnSignalStrengthsChanged("-67.8");
    EXPECT_EQ(base->GetSignalStrength(), -67.0f);
    for (const char* bad : {"abc", "", "1e99", "-5x"}) base->OnSignalStrengthsChanged(bad);
    EXPECT_EQ(base->netStrength(), -67);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(base->GetSignalStrength(), 0.0f);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(base->GetBatteryLevel(), -100.0f);
}

TEST_F(AndroidBaseTest, WithTheAddressSwitchOffNothingAsksTheActivity) {
    AssetConst::isUseNewAPI = false;
    LogCatcher log;
    EXPECT_EQ(base->GetPlatformId(), -1);
    EXPECT_EQ(base->GetUseSdk(), -1);
    EXPECT_EQ(base->GetHostUrl(), "");
    EXPECT_EQ(base->GetWebUrl(), "");
    EXPECT_EQ(base->GetVersionUrl(), "");
    EXPECT_TRUE(TakeCalls().empty());
    for (const char* op : {"GetPlatformId", "GetUseSdk", "GetHostUrl", "GetWebUrl"})
        EXPECT_TRUE(log.Has(std::string("AndriodSDKParent:") + op + "()")) << op;
    EXPECT_FALSE(log.Has("AndriodSDKParent:GetVersionUrl()"));
}

TEST_F(AndroidBaseTest, ActivityErrorsReachTheCallerWithTheirReason) {
    struct Case {
        const char* what;
        std::function<void()> run;
        std::string reason;
    };
    const Case cases[] = {
        {"unknown method", [&] { base->common_fun_void("noSuchMethod", "a", "b"); },
         "no method noSuchMethod"},
        {"undeclared result type", [&] { base->common_fun_double("GetSignalStrength", "a", "b"); },
         "GetSignalStrength returns float, not double"},
        {"wrong arguments", [&] { base->common_fun_void("SubmitExtraData", "a", "b"); },
         "argument 2 of SubmitExtraData must be an int"},
        {"unknown class", [&] { base->GetAndroidJavaClass("java.lang.Runtime"); },
         "ClassNotFoundException: java.lang.Runtime"},
        {"unknown static method",
         [&] { base->CallStaticMethodInJava(JavaClass::PLAYER_CLASS, "exec", {}, {}); },
         "no static method exec"},
        {"unknown static field", [&] { base->GetStaticFieldInJava(JavaClass::PLAYER_CLASS, "x"); },
         "no static field x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const JavaError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_EQ(JavaClass::OpenHandles(), 0);
    }
}

TEST_F(AndroidBaseTest, GenericGatewaysPassTwoArraysAndReleaseTheirHandles) {
    // The static call always gets the two arrays, whatever their lengths.
    for (std::size_t n : {0u, 3u}) {
        const std::vector<std::string> types(n, "java.lang.String");
        const std::vector<kiln::lua::Value> values(n, kiln::lua::Value{std::string("x")});
        EXPECT_THROW(base->CallStaticMethodInJava(kiln::hostsdk::GameActivity::CLASS_NAME, "m",
                                                  types, values),
                     JavaError);
    }
    EXPECT_EQ(TakeCalls(), (Strings{"static com.kiln.shell.GameActivity.m/2",
                                    "static com.kiln.shell.GameActivity.m/2"}));
    base->SetStaticFieldInJava(kiln::hostsdk::GameActivity::CLASS_NAME, "level", 3.0);
    EXPECT_EQ(base->GetStaticFieldInJava(kiln::hostsdk::GameActivity::CLASS_NAME, "level"),
              kiln::lua::Value{std::string("3")});
    EXPECT_EQ(base->GetAndroidJavaClass(JavaClass::PLAYER_CLASS),
              kiln::lua::Value{std::string(JavaClass::PLAYER_CLASS)});
    EXPECT_THROW(base->SetStaticFieldInJava(JavaClass::PLAYER_CLASS, "currentActivity", 1.0),
                 JavaError);
    EXPECT_EQ(JavaClass::OpenHandles(), 0);
}

TEST_F(AndroidBaseTest, ActivityMessagesArriveOnALaterFrameAtTheFrontEnd) {
    EXPECT_EQ(activity().CallbackObject(), "Engine");
    EXPECT_EQ(activity().CallbackMethod(), "OnMessage");
    Strings seen;
    helper->SetComMsgToLuaCallBack([&](const std::string& t) { seen.push_back(t); });
    activity().Post("msgtolua::first");
    activity().Post("msgtolua::later", 1.0);
    EXPECT_TRUE(seen.empty());  // never inside the call that caused it
    Frames(1);
    EXPECT_EQ(seen, Strings{"msgtolua::first"});
    Frames(10, 0.05f);
    EXPECT_EQ(seen, Strings{"msgtolua::first"});
    Frames(1, 0.6f);
    EXPECT_EQ(seen, (Strings{"msgtolua::first", "msgtolua::later"}));
    EXPECT_EQ(activity().QueuedMessages(), 0u);
}

TEST_F(AndroidBaseTest, StorageFoldersOnTheHeadlessMachine) {
    EXPECT_EQ(AndroidSDKParent::bundleName(), "org.kiln.shell");
    // No Android storage exists here: the engine's own folder is the one folder, once.
    AndroidSDKParent::ForgetStorage();
    EXPECT_EQ(AndroidSDKParent::persistentDataPaths(), Strings{Application::PersistentDataPath()});
    EXPECT_EQ(AndroidSDKParent::persistentDataPath(), Application::PersistentDataPath());
    // A candidate below an existing folder is made and kept; one without a parent yields nothing.
    kiln::test::TempDir root{"kiln-android-storage-"};
    std::vector<std::string> components;
    for (const auto& part : root.Path().relative_path()) components.push_back(part.string());
    components.push_back("files");
    const auto made = AndroidSDKParent::GetPersistentDataPath(components);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(*made, (root.Path() / "files").string());
    EXPECT_TRUE(std::filesystem::is_directory(*made));
    components.insert(components.end() - 1, "missing");
    EXPECT_EQ(AndroidSDKParent::GetPersistentDataPath(components), std::nullopt);
    EXPECT_FALSE(AndroidSDKParent::IsDirectoryWritable((root.Path() / "none").string()));
    // Files are found in the folders of the list.
    std::ofstream(std::filesystem::path(Application::PersistentDataPath()) / "note.txt") << "x";
    EXPECT_EQ(AndroidSDKParent::GetPersistentFile(""), std::nullopt);
    EXPECT_EQ(AndroidSDKParent::GetPersistentFile("note.txt"),
              (std::filesystem::path(Application::PersistentDataPath()) / "note.txt").string());
    EXPECT_EQ(AndroidSDKParent::GetPersistentFile("other.txt"), std::nullopt);
}

TEST_F(AndroidBaseTest, InTheEditorTheEngineFolderServesAlone) {
    Application::SetPlatform(RuntimePlatform::WindowsEditor);
    AndroidSDKParent::ForgetStorage();
    EXPECT_EQ(AndroidSDKParent::persistentDataPathInternal(), Application::PersistentDataPath());
    EXPECT_EQ(AndroidSDKParent::persistentDataPathExternal(), std::nullopt);
    EXPECT_EQ(AndroidSDKParent::persistentDataPaths(), Strings{Application::PersistentDataPath()});
    AndroidSDKParent::ForgetStorage();
}

}  // namespace
