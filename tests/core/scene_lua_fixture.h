#pragma once

// A running player wired as the shell wires it (support/WiredShell.h), with no scene content,
// and a VM holding the engine's classes and the core's Lua tables, for tests that drive scene
// objects from a script.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CoreLua.h"
#include "engine/BuiltinComponents.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/render/Renderer.h"
#include "luavm/Lua.h"
#include "luavm/engine/EngineBindings.h"
#include "support/ScriptVm.h"
#include "support/WiredShell.h"

namespace scenelua {

class SceneLuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        shell = std::make_unique<kiln::test::WiredShell>("kiln-scenelua-");
        player = shell->player.get();
        kiln::engine::RegisterBuiltinComponents();  // as the shell's start-up does
        kiln::engine::RegisterRenderComponents();
        lua = kiln::test::OpenEngineAndCoreLua(registry);
    }
    void TearDown() override {
        lua.reset();
        shell.reset();
    }
    // Runs a chunk; the Lua error text, or "" when it ran.
    std::string Run(const std::string& code) { return kiln::test::ChunkError(*lua, code); }
    // Runs a table of chunks in order, each with the error it must raise ("" to succeed).
    struct Step {
        std::string code;
        std::string error;
    };
    void RunSteps(std::initializer_list<Step> steps) {
        for (const Step& s : steps) {
            const std::string error = Run(s.code);
            if (s.error.empty())
                EXPECT_EQ(error, "") << s.code;
            else
                EXPECT_NE(error.find(s.error), std::string::npos) << s.code << "\n -> " << error;
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) player->Step(0.1f);
    }

    std::unique_ptr<kiln::test::WiredShell> shell;
    kiln::engine::Player* player = nullptr;
    kiln::lua::Registry registry;
    std::unique_ptr<kiln::lua::LuaState> lua;
};

}  // namespace scenelua
