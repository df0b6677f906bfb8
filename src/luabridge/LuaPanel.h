#pragma once

#include "luabridge/LuaBehaviour.h"

namespace Core::Common {

// The Lua-driven component of a UI panel: forwards "Start", "OnEnable", "OnDisable",
// "OnDestroy" (before the references are released) and "OnRecycle" to the functions the
// scripts registered under those names, with no arguments.
class LuaPanel : public LuaBehaviour {
public:
    LuaPanel();
    ~LuaPanel() override;

    // Whether recycling hands the panel's object back to the instance pool (else it is
    // destroyed). False unless a script sets it.
    bool canPool = false;

    // Calls the panel's "OnRecycle" function; the UI facade calls it before it recycles the
    // panel's object.
    void OnRecycle();

    static void Register();
    static void RegisterLua(kiln::lua::Registry& registry);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace Core::Common
