/*
 * Checks the static services around a running game: application paths and platform, input, random
 * numbers, screen and crash reporter settings. The fixture builds a Player over a temporary data
 * folder for each test and resets three of the services afterwards, because their settings outlive
 * the Player. Injected input becomes visible only at the next Player::Step, so the input test
 * alternates between injecting and stepping.
 */
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/Application.h"
#include "engine/CrashReporter.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "engine/Screen.h"

using namespace kiln::engine;

namespace {

class FactsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleSink(false); }
    void TearDown() override {
        Application::Reset();
        Screen::Reset();
        CrashReporter::Reset();
    }
    // Must stay above player: members are built in order of declaration, and the player's options
    // read data.Path(). Destruction runs the other way, so the player goes before the folder.
    enginetest::TempFolder data;
    Player player{PlayerOptions{"/opt/pkg/", data.Path()}};
};

TEST_F(FactsTest, PathsComeFromThePackageAndDataFolders) {
    // The package folder was passed as "/opt/pkg/"; the closing slash is dropped, which keeps the
    // joined paths below free of a double slash.
    EXPECT_EQ(Application::DataPath(), "/opt/pkg");
    EXPECT_EQ(Application::StreamingAssetsPath(), "/opt/pkg/streaming");
    EXPECT_EQ(Application::PersistentDataPath(), data.Path());
    EXPECT_EQ(Application::TemporaryCachePath(), data.Path() + "/cache");
    EXPECT_TRUE(Application::IsPlaying());
}

TEST_F(FactsTest, PlatformIsSettableForTests) {
    EXPECT_EQ(Application::Platform(), RuntimePlatform::LinuxPlayer);
    // The codes are compared with the enum's underlying numbers, so renumbering RuntimePlatform
    // fails here even if the names stay.
    struct Case {
        const char* text;
        int code;
        bool mobile;
    } cases[] = {
        {"android", 11, true}, {"ios", 8, true}, {"windows", 2, false}, {"linux", 100, false}};
    for (const auto& c : cases) {
        RuntimePlatform p;
        // ASSERT, because p has no value until parsing succeeds and is passed on in the next
        // statement.
        ASSERT_TRUE(Application::ParsePlatform(c.text, p));
        Application::SetPlatform(p);
        EXPECT_EQ(static_cast<int>(Application::Platform()), c.code) << c.text;
        EXPECT_EQ(Application::IsMobilePlatform(), c.mobile) << c.text;
        EXPECT_FALSE(Application::IsEditor());
    }
    Application::SetPlatform(RuntimePlatform::MacEditor);
    EXPECT_TRUE(Application::IsEditor());
}

TEST_F(FactsTest, KeysAreDownForOneFrameAndTouchesLastOneFrame) {
    Input::InjectKey(KeyCode::Escape, true);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));  // not before the next frame
    player.Step(0.1f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    // Nothing is injected for this frame: the key stays held until a release arrives, while
    // GetKeyDown reports only the frame of the change.
    player.Step(0.1f);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::InjectKey(KeyCode::Escape, false);
    player.Step(0.1f);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

    // Both fingers arrive before the same step. With multi-touch off only the first is kept, so
    // the count is 1 and the finger is 0.
    Input::SetMultiTouchEnabled(false);
    Input::InjectTouch({0, {1, 1}, {}, TouchPhase::Began});
    Input::InjectTouch({1, {2, 2}, {}, TouchPhase::Began});
    player.Step(0.1f);
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // No touch was injected for this frame, so the list is empty again, unlike a held key.
    player.Step(0.1f);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(FactsTest, RandomRangesAndSeeding) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 3));
    // The same seed must replay the same 20 draws.
    Random::InitState(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 3), first[i]);
    for (int i = 0; i < 1000; ++i) {
        // The integer range leaves out its upper end, giving -2..1, while the float range may
        // return either end.
        int v = Random::Range(-2, 2);
        EXPECT_GE(v, -2);
        EXPECT_LT(v, 2);
        float f = Random::Range(0.5f, 1.5f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 1.5f);
    }
    // An empty integer range gives back its lower end.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST_F(FactsTest, ScreenAndCrashReporterRecordTheirSettings) {
    Screen::SetSize(1920, 1080);
    EXPECT_EQ(Screen::Width(), 1920);
    // The safe area follows the screen size without a call of its own.
    EXPECT_EQ(Screen::SafeArea().width, 1920.0f);
    Screen::SetSleepTimeout(Screen::kNeverSleep);
    EXPECT_EQ(Screen::SleepTimeout(), -1);
    CrashReporter::SetDebugMode(false);
    CrashReporter::EnableExceptionHandler(true);
    CrashReporter::SetUserId("u1");
    EXPECT_TRUE(CrashReporter::ExceptionHandlerEnabled());
    EXPECT_EQ(CrashReporter::UserId(), "u1");
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::NotReachable);
}

}  // namespace
