#include "luabridge/LuaBehaviour.h"

#include <exception>

#include "core/GameConfig.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "luavm/Lua.h"

namespace Core::Common {

namespace {

// Pushes one argument for a call; never called for a null one.
void PushArg(lua_State* L, const LuaBehaviour::Arg& arg) {
    std::visit(
        [L](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                lua_pushnil(L);
            } else {
                kiln::lua::Stack<T>::Push(L, value);
            }
        },
        arg);
}

}  // namespace

LuaBehaviour::LuaBehaviour() = default;
LuaBehaviour::~LuaBehaviour() = default;

void LuaBehaviour::Register() {
    kiln::engine::ComponentRegistry::Register<LuaBehaviour>("LuaBehaviour");
}

bool LuaBehaviour::IsNull(const Arg& arg) {
    if (std::holds_alternative<std::monostate>(arg)) return true;
    if (auto* const* object = std::get_if<kiln::engine::SceneObject*>(&arg)) {
        return *object == nullptr || (*object)->IsDestroyed();
    }
    return false;
}

void LuaBehaviour::RegisterDelegate(const std::string& name, kiln::lua::LuaFunction action) {
    if (!_useless.empty()) _useless.pop_front();  // releases the oldest parked reference
    if (_callers.count(name) != 0) {
        kiln::lua::LuaState::Log(
            "LuaBehaviour:RegisterDelegate - Don't add the same delegate twice." + GetName());
        return;  // `action` is released here: the component never took it
    }
    _callers.emplace(name, std::move(action));
}

void LuaBehaviour::RemoveDelegate(const std::string& name) {
    auto it = _callers.find(name);
    if (it == _callers.end()) return;
    _useless.push_back(std::move(it->second));
    _callers.erase(it);
}

void LuaBehaviour::_CallDelegate(const std::string& name, const Arg& p1, const Arg& p2) {
    if (!kiln::engine::Application::IsPlaying()) return;
    auto it = _callers.find(name);
    if (it == _callers.end()) return;
    // A copy keeps the function alive while it runs, also when it removes itself and a nested
    // registration releases the parked reference.
    const kiln::lua::LuaFunction function = it->second;
    lua_State* L = function.State();
    if (L == nullptr) return;  // its VM has closed
    const int top = lua_gettop(L);
    try {
        function.Push(L);
        int nargs = 0;
        const bool null1 = IsNull(p1);
        const bool null2 = IsNull(p2);
        if (!null2) {
            if (null1) {
                lua_pushnil(L);
            } else {
                PushArg(L, p1);
            }
            PushArg(L, p2);
            nargs = 2;
        } else if (!null1) {
            PushArg(L, p1);
            nargs = 1;
        }
        kiln::lua::ProtectedCall(L, nargs, 0);
    } catch (const std::exception& e) {
        // A Lua error carries its traceback in what(); the stack is put back either way.
        lua_settop(L, top);
        kiln::engine::Log::Exception(e.what(), "LuaBehaviour." + name);
    }
}

void LuaBehaviour::OnApplicationQuit() {
    GameConfig* config = GameConfig::instance();
    if (config != nullptr && config->usePCAssets) return;
    OnDestroy();
}

void LuaBehaviour::OnDestroy() {
    // Move out first: releasing may run Lua garbage collection, which must find the
    // collections already empty.
    auto callers = std::move(_callers);
    auto useless = std::move(_useless);
    _callers.clear();
    _useless.clear();
}

}  // namespace Core::Common
