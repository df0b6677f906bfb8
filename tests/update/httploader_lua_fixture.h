#pragma once

// A player with the Engine component, and a Lua VM opened with the engine's tables, Engine's
// and the update's: what the scripts see of the update.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "core/Engine.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "luavm/Lua.h"
#include "luavm/engine/EngineBindings.h"
#include "luavm/engine/EngineStacks.h"
#include "update/UpdateLua.h"

namespace updatetest {

class UpdateLuaFixture : public ::testing::Test {
protected:
    UpdateLuaFixture() {
        root = kiln::engine::SceneObject::Create("Core");
        engine = root->AddComponent<Engine>();
        kiln::lua::EngineBindings::Register(registry);
        RegisterEngineLua(registry);
        Core::UpdateLua::RegisterUpdateLua(registry);
        lua.Bind(registry);
    }
    ~UpdateLuaFixture() override { lua.Close(); }

    void Run(const std::string& code) { lua.DoString(code); }
    template <class R>
    R Eval(const std::string& expression) {
        lua.DoString("__result = " + expression);
        lua_State* L = lua.L();
        lua_getglobal(L, "__result");
        R value = kiln::lua::Stack<R>::Get(L, -1);
        lua_pop(L, 1);
        return value;
    }
    // The error text of running `code` (empty when it succeeds).
    std::string ErrorOf(const std::string& code) {
        try {
            lua.DoString(code);
        } catch (const kiln::lua::LuaError& e) {
            return e.Message();
        }
        return {};
    }
    // Steps frames until the Lua expression is true (bounded).
    bool PumpUntil(const std::string& expression) {
        for (int i = 0; i < 2000; ++i) {
            if (Eval<bool>(expression)) return true;
            player.Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return Eval<bool>(expression);
    }

    kiln::engine::Player player;
    kiln::engine::SceneObject* root = nullptr;
    Engine* engine = nullptr;
    kiln::lua::Registry registry;
    kiln::lua::LuaState lua;
};

}  // namespace updatetest
