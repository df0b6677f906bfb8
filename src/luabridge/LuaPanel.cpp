/*
 * Hands a panel's lifecycle callbacks to script functions by name through _CallDelegate, and
 * registers the component with its canPool field.
 */
#include "luabridge/LuaPanel.h"

#include "engine/ComponentRegistry.h"

namespace Core::Common {

LuaPanel::LuaPanel() = default;
LuaPanel::~LuaPanel() = default;

void LuaPanel::Register() {
    kiln::engine::ComponentRegistry::Register<LuaPanel>("LuaPanel")
        .Field("canPool", &LuaPanel::canPool);
}

void LuaPanel::OnRecycle() {
    _CallDelegate("OnRecycle");
}

void LuaPanel::Start() {
    _CallDelegate("Start");
}

void LuaPanel::OnEnable() {
    _CallDelegate("OnEnable");
}

void LuaPanel::OnDisable() {
    _CallDelegate("OnDisable");
}

void LuaPanel::OnDestroy() {
    // Must precede the base call, which releases the references this call needs.
    _CallDelegate("OnDestroy");
    LuaBehaviour::OnDestroy();
}

}  // namespace Core::Common
