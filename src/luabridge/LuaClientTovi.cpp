#include "luabridge/LuaClientTovi.h"

#include "core/Engine.h"
#include "core/GameConfig.h"
#include "core/Tick.h"

#include <fstream>
#include <sstream>

#include "engine/Application.h"
#include "engine/Log.h"
#include "luavm/Lua.h"

namespace {

LuaClientTovi* g_current = nullptr;

std::string& FolderSlot() {
    static std::string folder;
    return folder;
}

// A script name stays inside the script folder: relative, no ".." part, no backslash.
bool IsSafeScriptName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part == "..") return false;
    }
    return name.find('\0') == std::string::npos;
}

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

}  // namespace

LuaClientTovi::LuaClientTovi() = default;

LuaClientTovi::~LuaClientTovi() {
    if (g_current == this) g_current = nullptr;
}

LuaClientTovi* LuaClientTovi::Current() {
    return g_current;
}

void LuaClientTovi::SetScriptFolder(std::string folder) {
    FolderSlot() = std::move(folder);
}

std::string LuaClientTovi::ScriptFolder() {
    if (!FolderSlot().empty()) return FolderSlot();
    return kiln::engine::Application::StreamingAssetsPath() + "/lua";
}

std::optional<std::string> LuaClientTovi::ReadFile(const std::string& fileName) {
    if (!IsSafeScriptName(fileName)) return std::nullopt;
    std::ifstream in(ScriptFolder() + "/" + fileName, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

void LuaClientTovi::Awake() {
    StartVm();
}

void LuaClientTovi::StartVm() {
    g_current = this;
    kiln::lua::FileLoader::Set(&LuaClientTovi::ReadFile);
    _state = std::make_unique<kiln::lua::LuaState>();
    _state->OpenLibs();
    RegisterShellClasses();
    _state->Bind(kiln::lua::Registry::Global());
    for (const char* entry : {"Common/Global.lua", "Main.lua"}) {
        if (ReadFile(entry)) _state->DoFile(entry);
    }
    if (kiln::lua::LuaFunction main = _state->GetFunction("Main")) {
        main.Call(DebugFlag());
    }
}

void LuaClientTovi::OnDestroy() {
    Dispose();
}

void LuaClientTovi::OnApplicationQuit() {
    // Quitting an edition that runs from PC assets leaves the client alone.
    if (!UsesPCAssets()) Dispose();
}

void LuaClientTovi::Dispose() {
    if (!_state) return;
    // The tear-down always closes the VM, also when a script function fails on the way.
    try {
        if (g_current == this) CallLuaFunction("DisposeGame");
        if (kiln::lua::LuaFunction quit = _state->GetFunction("OnApplicationQuit", false)) {
            quit.Call();
        }
    } catch (const std::exception& e) {
        kiln::engine::Log::Exception(e.what(), "LuaClientTovi.Destroy");
    }
    _state->Close();
    _state.reset();
    if (g_current == this) g_current = nullptr;
}

void LuaClientTovi::CallLuaFunction(const std::string& funcName,
                                    const std::vector<kiln::lua::Value>& args) {
    if (g_current == nullptr || !g_current->_state || !g_current->_state->IsOpen()) return;
    kiln::lua::LuaFunction function = g_current->_state->GetFunction(funcName);
    if (!function) return;
    kiln::lua::StackCheck check(function.State());
    CallWith(function, args, 9, 0);
}

std::optional<kiln::lua::Value> LuaClientTovi::InvokeFunction(
    const std::string& funcName, const std::vector<kiln::lua::Value>& args) {
    if (g_current == nullptr || !g_current->_state || !g_current->_state->IsOpen()) {
        return std::nullopt;
    }
    kiln::lua::LuaFunction function = g_current->_state->GetFunction(funcName);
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
    RegisterEngineLua(kiln::lua::Registry::Global());
    Tovi::Utils::RegisterTickLua(kiln::lua::Registry::Global());
}
