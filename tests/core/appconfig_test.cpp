// The app configuration query against the test server: a JSON reply, failures retried at most
// three times a run, and the reply's parsing.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "core/AppConfigInfo.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "support/FaultServer.h"
#include "support/SavedAppFacts.h"

namespace {

// AppConfigInfo is a single shared instance that remembers its table and its failure count, so it
// is reset on both sides of each test. The query only makes progress while the player steps
// frames.
class AppConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppConfigInfo::Instance()->Reset();
        player = std::make_unique<kiln::engine::Player>();
        // The player has to exist first; the query then runs with an Engine component on the
        // "Core" object.
        kiln::engine::SceneObject::Create("Core")->AddComponent<Engine>();
        kiln::engine::Log::SetEnabled(false);
    }
    void TearDown() override {
        kiln::engine::Log::SetEnabled(true);
        player.reset();
        AppConfigInfo::Instance()->Reset();
    }
    // Runs the query and the frames until its completion; the answers it got.
    std::vector<bool> Query(const std::string& url) {
        std::vector<bool> answers;
        AppConfigInfo::Instance()->LoadConfig(url, [&answers](bool ok) { answers.push_back(ok); });
        // The frames use a made-up step of 0.02 s, but the server answers in real time, hence the
        // 1 ms sleep. The limit of 3000 frames stops a lost completion from hanging the test; the
        // list is then returned empty.
        for (int i = 0; i < 3000 && answers.empty(); ++i) {
            player->Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A second completion would add another answer, and the callers' comparison with a
        // one-element list would fail.
        for (int i = 0; i < 5; ++i) player->Step(0.02f);  // nothing more comes
        return answers;
    }

    kiln::test::SavedAppFacts facts;
    std::unique_ptr<kiln::engine::Player> player;
};

// The reply mixes numbers and numeric strings for the id and type on purpose; both forms must end
// up as integers.
TEST_F(AppConfigTest, AJsonReplyFillsTheBackgroundTable) {
    kiln::test::FaultServer server(
        R"({"l": [{"tob_id": 7, "tob_type": "1", "tob_route": "LoadBg/bg07"},
                  {"tob_id": "8", "tob_type": 2, "tob_route": "ui_loading_B"}], "x": 1})");
    EXPECT_EQ(Query(server.Url("/ok")), (std::vector<bool>{true}));
    EXPECT_EQ(server.RequestCount(), 1);
    const auto& table = AppConfigInfo::Instance()->m_LoadBagRes();
    // A fatal check, because reading an empty optional below would be undefined.
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->size(), 2u);
    EXPECT_EQ(table->at(7).ToString(), "id = 7,type = 1,path = LoadBg/bg07");
    EXPECT_EQ(table->at(8).Type(), 2);
    // The entry of this game (the editor's game id).
    kiln::engine::Application::SetPlatform(kiln::engine::RuntimePlatform::WindowsEditor);
    EXPECT_FALSE(AppConfigInfo::Instance()->GetGameBgInfo().has_value());  // no configuration
}

TEST_F(AppConfigTest, FailuresAreTriedThreeTimesARunAndTheCompletionComesOnce) {
    struct Case {
        const char* name;
        std::string body;
        const char* path;
    };
    // A null path marks the refused case, which uses a fixed local address instead of the test
    // server. An empty body counts as a failure even at the path that succeeds elsewhere.
    for (const Case& c : {Case{"server_error", "x", "/500"}, Case{"empty_body", "", "/ok"},
                          Case{"refused", "x", nullptr}}) {
        // Without this the second case would start with three failures already counted.
        AppConfigInfo::Instance()->Reset();
        kiln::test::FaultServer server(c.body);
        const std::string url = c.path ? server.Url(c.path) : "http://127.0.0.1:9/server/tob";
        EXPECT_EQ(Query(url), (std::vector<bool>{false})) << c.name;
        // The refused query never reaches the test server, so there is no request count to check.
        if (c.path) {
            EXPECT_EQ(server.RequestCount(), 3) << c.name;
        }
        EXPECT_EQ(AppConfigInfo::Instance()->m_errorCount(), 3) << c.name;
        // The attempts count across the run: a later query fails after one more attempt.
        EXPECT_EQ(Query(url), (std::vector<bool>{false})) << c.name;
        if (c.path) {
            // Three attempts from the first query plus one from the second.
            EXPECT_EQ(server.RequestCount(), 4) << c.name;
        }
        // After failed queries the table is absent, which differs from the empty table an unusable
        // reply leaves.
        EXPECT_FALSE(AppConfigInfo::Instance()->m_LoadBagRes().has_value()) << c.name;
    }
}

TEST_F(AppConfigTest, RepliesWithoutAListOrWithBadEntriesLeaveWhatFits) {
    struct Case {
        const char* name;
        const char* reply;
        size_t entries;
    };
    for (const Case& c : {Case{"no_list", R"({"m": []})", 0},
                          Case{"list_not_array", R"({"l": 3})", 0}, Case{"not_json", "<html>", 0},
                          Case{"bad_id_skipped", R"({"l": [{"tob_id": "x", "tob_type": 1},
                               {"tob_id": 2, "tob_type": 1, "tob_route": "a"}]})",
                               1},
                          Case{"repeated_id_last_wins", R"({"l": [{"tob_id": 2, "tob_type": 1,
                               "tob_route": "a"}, {"tob_id": 2, "tob_type": 2, "tob_route": "b"}]})",
                               1}}) {
        // Calls the parser directly, with no server or frames.
        AppConfigInfo::Instance()->ParsingConfigBgInfo(c.reply);
        const auto& table = AppConfigInfo::Instance()->m_LoadBagRes();
        // Even a reply that isn't JSON must leave a table, if only an empty one.
        ASSERT_TRUE(table.has_value()) << c.name;
        EXPECT_EQ(table->size(), c.entries) << c.name;
    }
    // Relies on the repeated id case being the last in the list, as its table is the one still
    // held.
    EXPECT_EQ(AppConfigInfo::Instance()->m_LoadBagRes()->at(2).Path(), "b");
}

}  // namespace
