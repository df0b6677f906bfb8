/*
 * Sets up a player, a Lua VM with the engine bindings and a looper component that ties the two
 * together, for tests that run scripts frame by frame. Tests run code through `Run`, move time on
 * with `Step` and read results with `Eval`, while a log hook collects every line passed to it in
 * `logs`. The log hook, the console setting and the fixed time step are set through static calls;
 * the destructor undoes the first two.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "luavm/Lua.h"
#include "luavm/engine/EngineBindings.h"
#include "luavm/engine/EngineStacks.h"
#include "luavm/engine/LuaLooper.h"

namespace kiln::test {

// A running player, a VM with the engine bindings and a looper on a host object. Fixed steps
// and frames use 0.125 s so that stepped time is exact.
class EngineLuaTest : public ::testing::Test {
protected:
    struct LogLine {
        engine::LogType type;
        std::string message;
        std::string stack;
    };

    // The hook goes in first so that messages from the setup are caught too. The registry must be
    // filled before `Bind` uses it, and the looper gets its state last, when the VM is ready.
    explicit EngineLuaTest(engine::PlayerOptions options = {}) : player(std::move(options)) {
        engine::Log::SetConsoleSink(false);
        m_hook = engine::Log::AddHook(
            [this](const std::string& message, const std::string& stack, engine::LogType type) {
                logs.push_back({type, message, stack});
            });
        engine::Time::SetFixedDeltaTime(kStep);
        lua::LuaLooper::Register();
        lua::EngineBindings::Register(registry);
        lua.Bind(registry);
        lua::EngineBindings::Open(lua.L());
        host = engine::SceneObject::Create("LuaHost");
        looper = host->AddComponent<lua::LuaLooper>();
        looper->SetState(lua.L());
    }
    ~EngineLuaTest() override {
        // The VM closes while the player and its scene objects still exist and the hook still
        // records. The hook captures `this`, so it must be removed before `logs` is destroyed.
        lua.Close();
        engine::Log::RemoveHook(m_hook);
        engine::Log::SetConsoleSink(true);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) player.Step(kStep);
    }
    void Run(const std::string& code) { lua.DoString(code); }
    // The value of a Lua expression.
    template <class R>
    R Eval(const std::string& expression) {
        // The value goes through a global, so one `Eval` overwrites the last. It is converted
        // while still on the stack and popped afterwards.
        lua.DoString("__result = " + expression);
        lua_State* L = lua.L();
        lua_getglobal(L, "__result");
        R value = lua::Stack<R>::Get(L, -1);
        lua_pop(L, 1);
        return value;
    }
    // The error text of running `code` (empty when it succeeds).
    std::string ErrorOf(const std::string& code) {
        try {
            lua.DoString(code);
        } catch (const lua::LuaError& e) {
            return e.Message();
        }
        return {};
    }
    int CountLogs(engine::LogType type) const {
        int n = 0;
        for (const auto& l : logs) n += l.type == type;
        return n;
    }

    static constexpr float kStep = 0.125f;

    // Members are destroyed in reverse order, so the player outlives the VM and the registry
    // outlives the state bound to it.
    engine::Player player;
    lua::Registry registry;
    lua::LuaState lua;
    engine::SceneObject* host = nullptr;
    lua::LuaLooper* looper = nullptr;
    std::vector<LogLine> logs;

private:
    int m_hook = 0;
};

}  // namespace kiln::test
