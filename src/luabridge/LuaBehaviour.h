#pragma once

#include <deque>
#include <map>
#include <string>
#include <variant>

#include "engine/Component.h"
#include "engine/Vector2.h"
#include "luavm/LuaFunction.h"

namespace kiln::engine {
class SceneObject;
}
namespace kiln::lua {
class Registry;
}

namespace Core::Common {

// A scene component that carries events of its object into Lua: the scripts register Lua
// functions on it under fixed event names and the derived components call them.
//
// The component owns every function reference it holds, registered or removed, and releases
// each exactly once: a removed function is parked and released by the next registration (so a
// function may remove its own registration while it runs); everything left is released when the
// component is destroyed, or when the application quits (except in editions that run from PC
// assets). A reference whose VM has already closed is dropped without touching the VM.
//
// A Lua error inside a called function is logged as an exception with its traceback; the
// component's state is unchanged. Main thread only.
class LuaBehaviour : public kiln::engine::Component {
public:
    // An argument passed to a Lua function: none, or one of the kinds the events carry.
    using Arg = std::variant<std::monostate, bool, float, int, kiln::engine::Vector2,
                             kiln::engine::SceneObject*>;

    LuaBehaviour();
    ~LuaBehaviour() override;

    // Registers `action` under `name`. Releases the oldest parked function first (exactly one
    // per registration). A name already registered is logged and the new function ignored.
    void RegisterDelegate(const std::string& name, kiln::lua::LuaFunction action);
    // Parks the function of `name` (released by a later registration); unknown names are
    // ignored.
    void RemoveDelegate(const std::string& name);
    // Calls the function of `name` while the application is playing: with no arguments when
    // both are null, with (p1, p2) when p2 is not null, else with p1 alone.
    void _CallDelegate(const std::string& name, const Arg& p1 = {}, const Arg& p2 = {});

    // The quit-time release (the scripts may call it too): runs the destruction handler unless
    // the edition runs from PC assets.
    void OnApplicationQuit() override;

    bool HasDelegate(const std::string& name) const { return _callers.count(name) != 0; }
    // How many removed functions wait to be released.
    size_t ParkedCount() const { return _useless.size(); }

    static void Register();
    static void RegisterLua(kiln::lua::Registry& registry);

protected:
    // The destruction handler: releases every registered and parked function. Derived
    // components extend it.
    void OnDestroy() override;

    static bool IsNull(const Arg& arg);

private:
    std::map<std::string, kiln::lua::LuaFunction> _callers;
    std::deque<kiln::lua::LuaFunction> _useless;
};

}  // namespace Core::Common
