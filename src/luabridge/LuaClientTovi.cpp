#include "luabridge/LuaClientTovi.h"

#include "core/CoreLua.h"
#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Tick.h"
#include "engine/Log.h"
#include "engine/Scenes.h"
#include "luabridge/LuaBindEx.h"
#include "luabridge/LuaLoadFileTovi.h"
#include "luabridge/ShellLua.h"
#include "luavm/Lua.h"
#include "luavm/engine/EngineBindings.h"
#include "luavm/engine/LuaLooper.h"
#include "tween/TweenLua.h"
#include "uikit/UIKitLua.h"

namespace {

LuaClientTovi* g_current = nullptr;

// Pushes the function, the arguments and nils up to `count`, and calls it.
void CallWith(const kiln::lua::LuaFunction& function, const std::vector<kiln::lua::Value>& args,
              int count, int results) {
    lua_State* L = function.State();
    function.Push(L);
    int n = 0;
    for (const auto& value : args) {
        if (n == count) break;
        kiln::lua::Stack<kiln::lua::Value>::Push(L, value);
        ++n;
    }
    for (; n < count; ++n) lua_pushnil(L);
    kiln::lua::ProtectedCall(L, count, results);
}

// The running client's open VM, or null.
kiln::lua::LuaState* RunningState() {
    if (g_current == nullptr) return nullptr;
    kiln::lua::LuaState* state = g_current->State();
    return state != nullptr && state->IsOpen() ? state : nullptr;
}

}  // namespace

LuaClientTovi::LuaClientTovi() = default;

LuaClientTovi::~LuaClientTovi() {
    // Destroyed without its destroy step (a player torn down in the middle of a frame).
    if (_sceneListener >= 0) kiln::engine::Scenes::RemoveLoadedListener(_sceneListener);
    if (g_current == this) g_current = nullptr;
}

LuaClientTovi* LuaClientTovi::Current() {
    return g_current;
}

LuaLoadFileTovi* LuaClientTovi::InitLoader() {
    return LuaLoadFileTovi::Instance();
}

void LuaClientTovi::SetScriptFolder(std::string folder) {
    LuaLoadFileTovi::SetScriptFolder(std::move(folder));
}

std::string LuaClientTovi::ScriptFolder() {
    return LuaLoadFileTovi::ScriptFolder();
}

std::optional<std::string> LuaClientTovi::ReadFile(const std::string& fileName) {
    return InitLoader()->ReadFile(fileName);
}

void LuaClientTovi::Awake() {
    // A failed start is logged here with its traceback and kept for the program to report:
    // the start stops at the failing step and the rest of the game goes on without it.
    try {
        StartVm();
    } catch (const kiln::lua::LuaError& e) {
        _startError = e.Message();
        _startTraceback = e.Traceback();
        kiln::engine::Log::Write(kiln::engine::LogType::Exception, _startError, _startTraceback);
    } catch (const std::exception& e) {
        _startError = e.what();
        kiln::engine::Log::Exception(_startError, "LuaClientTovi.Awake");
    }
}

void LuaClientTovi::StartVm() {
    g_current = this;
    // Every start checks the script bundles anew: an update may have replaced them.
    InitLoader()->ResetChecks();
    _state = std::make_unique<kiln::lua::LuaState>();
    PrepareVm(*_state);
    _looper = kiln::engine::Handle<kiln::lua::LuaLooper>(
        GetSceneObject()->AddComponent<kiln::lua::LuaLooper>());
    if (_looper) _looper->SetState(_state->L());
    StartMain();
    _levelLoaded = _state->GetFunction("OnLevelWasLoaded");
    CallMain();
    _sceneListener = kiln::engine::Scenes::AddLoadedListener(
        [this](const std::string&, int buildIndex) { OnLevelLoaded(buildIndex); });
}

void LuaClientTovi::OpenLibs(kiln::lua::LuaState& state) {
    // struct, lpeg, socket with mime, and the JSON module under "cjson" and "cjson.safe".
    state.OpenLibs();
}

void LuaClientTovi::PrepareVm(kiln::lua::LuaState& state) {
    OpenLibs(state);
    lua_settop(state.L(), 0);
    RegisterShellClasses();
    state.Bind(kiln::lua::Registry::Global());
    // Value types, enum tables, the beat events and the coroutine waits.
    kiln::lua::EngineBindings::Open(state.L());
    LuaBindEx::Bind(state);
}

void LuaClientTovi::StartMain() {
    _state->DoFile("Common/Global.lua");
    _state->DoFile("Main.lua");
}

void LuaClientTovi::CallMain() {
    kiln::lua::LuaFunction main = _state->GetFunction("Main");
    if (!main) return;
    main.Call(DebugFlag());
    main.Release();
}

void LuaClientTovi::OnLevelLoaded(int buildIndex) {
    if (!_state || !_state->IsOpen() || !_levelLoaded.IsAlive()) return;
    _levelLoaded.Call(buildIndex);
}

void LuaClientTovi::OnDestroy() {
    Destroy();
}

void LuaClientTovi::OnApplicationQuit() {
    // Quitting an edition that runs from PC assets leaves the client alone.
    if (!UsesPCAssets()) Destroy();
}

void LuaClientTovi::Destroy() {
    // The tear-down always closes the VM, also when a script function fails on the way.
    try {
        if (g_current == this) CallLuaFunction("DisposeGame");
    } catch (const std::exception& e) {
        kiln::engine::Log::Exception(e.what(), "LuaClientTovi.Destroy");
    }
    if (kiln::lua::LuaLooper* looper = _looper.Get()) {
        looper->Stop();
        kiln::engine::Object::DestroyImmediate(looper);
    }
    _looper = nullptr;
    if (!_state) return;
    if (_sceneListener >= 0) {
        kiln::engine::Scenes::RemoveLoadedListener(_sceneListener);
        _sceneListener = -1;
    }
    try {
        if (_state->IsOpen()) {
            if (kiln::lua::LuaFunction quit = _state->GetFunction("OnApplicationQuit", false)) {
                quit.Call();
            }
        }
    } catch (const std::exception& e) {
        kiln::engine::Log::Exception(e.what(), "LuaClientTovi.Destroy");
    }
    _levelLoaded.Release();
    _state->Close();
    _state.reset();
    if (g_current == this) g_current = nullptr;
}

void LuaClientTovi::CallLuaFunction(const std::string& funcName,
                                    const std::vector<kiln::lua::Value>& args) {
    kiln::lua::LuaState* state = RunningState();
    if (state == nullptr) return;
    kiln::lua::LuaFunction function = state->GetFunction(funcName);
    if (!function) return;
    kiln::lua::StackCheck check(function.State());
    CallWith(function, args, 9, 0);
}

std::optional<kiln::lua::Value> LuaClientTovi::InvokeFunction(
    const std::string& funcName, const std::vector<kiln::lua::Value>& args) {
    kiln::lua::LuaState* state = RunningState();
    if (state == nullptr) return std::nullopt;
    kiln::lua::LuaFunction function = state->GetFunction(funcName);
    if (!function) return std::nullopt;
    lua_State* L = function.State();
    kiln::lua::StackCheck check(L);
    CallWith(function, args, 3, 1);
    std::optional<kiln::lua::Value> result;
    if (!lua_isnil(L, -1)) result = kiln::lua::Stack<kiln::lua::Value>::Get(L, -1);
    lua_pop(L, 1);
    return result;
}

bool LuaClientTovi::DebugFlag() {
    GameConfig* config = GameConfig::instance();
    return config != nullptr && config->debugFlg;
}

bool LuaClientTovi::UsesPCAssets() {
    GameConfig* config = GameConfig::instance();
    return config != nullptr && config->usePCAssets;
}

void LuaClientTovi::RegisterShellClasses() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The binding's lookup misses go to the engine log.
    kiln::lua::LuaState::SetLogHandler(
        [](const std::string& line) { kiln::engine::Log::Warning(line); });
    kiln::lua::Registry& registry = kiln::lua::Registry::Global();
    kiln::lua::LuaLooper::Register();
    kiln::lua::EngineBindings::Register(registry);
    kiln::uikit::RegisterUIKitLua(registry);
    kiln::tween::RegisterTweenLua(registry);
    RegisterEngineLua(registry);
    Tovi::Utils::RegisterTickLua(registry);
    Core::CoreLua::RegisterCoreLua(registry);
    ShellLua::RegisterAll(registry);
}
