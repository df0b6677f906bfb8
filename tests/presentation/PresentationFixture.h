#pragma once

// A wired shell (player, core services, shell components) with a configuration component and a
// running Lua client whose scripts come from a plain folder; the scripts note what the shell
// calls in a journal that tests read with Journal().

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameConfig.h"
#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "luabridge/LuaClientTovi.h"
#include "luavm/Lua.h"
#include "support/TempDir.h"
#include "support/WiredShell.h"

namespace presentationtest {

inline constexpr const char* kGlobalLua = R"lua(
journal = {}
function Note(s) journal[#journal + 1] = tostring(s) end
function Journal() local s = table.concat(journal, ";"); journal = {}; return s end
)lua";

class PresentationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        shell = std::make_unique<kiln::test::WiredShell>("presentation-");
        kiln::engine::Layers::SetLayerName(5, "UI");
        kiln::engine::Layers::SetLayerName(6, "UnActiveUI");
        kiln::engine::Layers::SetLayerName(7, "Nothing");
        scripts.Write("Common/Global.lua", kGlobalLua);
        scripts.Write("Main.lua", MainLua());
        LuaClientTovi::SetScriptFolder(scripts.Path().string());
        configObject = kiln::engine::SceneObject::Create("GameConfig");
        config = configObject->AddComponent<GameConfig>();
    }
    void TearDown() override {
        shell.reset();
        LuaClientTovi::SetScriptFolder({});
        kiln::engine::Layers::Reset();
        kiln::engine::Screen::Reset();
        kiln::engine::Input::Reset();
    }
    virtual std::string MainLua() { return "function Main() end"; }
    // Starts the scripts (the Lua client on its own object).
    void StartLua() { kiln::engine::SceneObject::Create("Lua")->AddComponent<LuaClientTovi>(); }
    std::string Journal() {
        kiln::lua::LuaState* vm = LuaClientTovi::Current()->State();
        return vm->GetFunction("Journal").Invoke<std::string>().value_or("");
    }
    void Run(const std::string& code) { LuaClientTovi::Current()->State()->DoString(code); }
    void Frame() { shell->player->Step(0.02f); }

    kiln::test::TempDir scripts{"presentation-lua-"};
    std::unique_ptr<kiln::test::WiredShell> shell;
    kiln::engine::SceneObject* configObject = nullptr;
    GameConfig* config = nullptr;
};

}  // namespace presentationtest
