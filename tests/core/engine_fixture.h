#pragma once

// A running player with the Engine component on a persistent object, and a script folder whose
// scripts report what they do through Engine.AddContentToErrorLog.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/AssetsBehaviour.h"
#include "core/Engine.h"
#include "core/TickManager.h"
#include "engine/Application.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "luabridge/LuaClientTovi.h"
#include "support/SavedAppFacts.h"
#include "support/TempDir.h"

namespace enginetest {

// Main and DisposeGame note themselves in the error log.
inline constexpr const char* kMainLua = R"(
function Main(debug) Engine.AddContentToErrorLog("main " .. tostring(debug)) end
function DisposeGame() Engine.AddContentToErrorLog("dispose") end
)";

inline int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class EngineFixture : public ::testing::Test {
protected:
    // Platform and reachability go back as they were after each test.
    kiln::test::SavedAppFacts savedFacts;
    void SetUp() override {
        player = std::make_unique<kiln::engine::Player>();
        kiln::engine::Application::SetInternetReachability(
            kiln::engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        scripts.Write("Common/Global.lua", "");
        scripts.Write("Main.lua", kMainLua);
        LuaClientTovi::SetScriptFolder(scripts.Path().string());
        root = kiln::engine::SceneObject::Create("Core");
        engine = root->AddComponent<Engine>();
        Engine::SetLogError({});
    }
    void TearDown() override {
        player.reset();
        LuaClientTovi::SetScriptFolder({});
        Engine::SetLogError({});
        kiln::engine::Time::SetTimeScale(1.0f);
    }
    void Frames(int n, float delta = 0.1f) {
        for (int i = 0; i < n; ++i) player->Step(delta);
    }
    int Mains() const { return CountOf(Engine::GetLogError(), "main "); }
    int Disposes() const { return CountOf(Engine::GetLogError(), "dispose"); }

    kiln::test::TempDir scripts;
    std::unique_ptr<kiln::engine::Player> player;
    kiln::engine::SceneObject* root = nullptr;
    Engine* engine = nullptr;
};

}  // namespace enginetest
