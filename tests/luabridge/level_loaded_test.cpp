// The scripts' "OnLevelWasLoaded" follows every scene load of the engine while a Lua client runs.
#include <gtest/gtest.h>

#include <string>

#include "../core/engine_fixture.h"
#include "engine/Scenes.h"

namespace {

using enginetest::CountOf;
using enginetest::EngineFixture;
using kiln::engine::LoadSceneMode;
using kiln::engine::Scenes;

// Notes each call with its argument count, the argument and its Lua type.
constexpr const char* kLevelLua = R"(
function Main() end
function OnLevelWasLoaded(...)
  local level = ...
  Engine.AddContentToErrorLog("level n=" .. select('#', ...) .. " " .. tostring(level) .. " "
    .. type(level))
end
)";

class LevelLoadedTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        kiln::engine::Application::SetPaths(package.Path().string(), {});
        package.Write("scenes/Loading.json",
                      R"({"name": "Loading", "objects": [{"name": "Bar"}]})");
        package.Write("scenes/Hud.json", R"({"name": "Hud", "objects": [{"name": "HudRoot"}]})");
        Scenes::SetBuildScenes({"Loading", "Hud"});
        scripts.Write("Main.lua", kLevelLua);
    }
    static int Calls() { return CountOf(Engine::GetLogError(), "level "); }

    kiln::test::TempDir package;
};

struct LoadCase {
    const char* scene;
    LoadSceneMode mode;
    const char* line;  // what the script notes
};

std::string CaseName(const LoadCase& c) {
    return std::string(c.scene) + (c.mode == LoadSceneMode::Additive ? "_additive" : "_single");
}
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << CaseName(c);
}

class LevelLoadedCaseTest : public LevelLoadedTest,
                            public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LevelLoadedCaseTest, CalledOnceWithTheBuildIndexAsOneInteger) {
    const LoadCase c = GetParam();
    engine->StartUp();
    ASSERT_EQ(Calls(), 0);
    ASSERT_TRUE(Scenes::LoadScene(std::string(c.scene), c.mode));
    EXPECT_EQ(Calls(), 1);
    EXPECT_EQ(CountOf(Engine::GetLogError(), c.line), 1) << Engine::GetLogError();
    // The persistent core object and its client live through a single-mode load.
    EXPECT_NE(LuaClientTovi::Current(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LevelLoadedCaseTest,
    ::testing::Values(LoadCase{"Loading", LoadSceneMode::Single, "level n=1 0 number"},
                      LoadCase{"Hud", LoadSceneMode::Single, "level n=1 1 number"},
                      LoadCase{"Hud", LoadSceneMode::Additive, "level n=1 1 number"}),
    [](const auto& info) { return CaseName(info.param); });

TEST_F(LevelLoadedTest, LoadByIndexAndLoadsInARow) {
    engine->StartUp();
    ASSERT_TRUE(Scenes::LoadScene(0));
    ASSERT_TRUE(Scenes::LoadScene(1, LoadSceneMode::Additive));
    ASSERT_TRUE(Scenes::LoadScene("Loading"));
    const std::string log = Engine::GetLogError();
    EXPECT_EQ(CountOf(log, "level n=1 0 number"), 2);
    EXPECT_EQ(CountOf(log, "level n=1 1 number"), 1);
    EXPECT_LT(log.find("level n=1 0"), log.find("level n=1 1"));
}

TEST_F(LevelLoadedTest, NothingAfterTheClientIsTornDownAndOneCallAfterARestart) {
    engine->StartUp();
    engine->ClearGame();
    ASSERT_EQ(LuaClientTovi::Current(), nullptr);
    ASSERT_TRUE(Scenes::LoadScene("Loading"));
    ASSERT_TRUE(Scenes::LoadScene("Hud", LoadSceneMode::Additive));
    EXPECT_EQ(Calls(), 0);

    // A new client follows the loads on its own; the old one left no subscription behind.
    engine->InitGame();
    ASSERT_TRUE(Scenes::LoadScene("Hud"));
    EXPECT_EQ(Calls(), 1);
}

TEST_F(LevelLoadedTest, ScriptsWithoutTheFunctionAreLeftAlone) {
    scripts.Write("Main.lua", "function Main() end");
    engine->StartUp();
    EXPECT_TRUE(Scenes::LoadScene("Loading"));
    EXPECT_NE(LuaClientTovi::Current(), nullptr);
    EXPECT_EQ(Calls(), 0);
}

}  // namespace
