#pragma once

#include <lua.hpp>

#include <thread>

namespace kiln::lua {

// Shared "alive" token of one VM. References and delegates keep it; closing the VM clears
// `state`, so they never touch a closed VM.
struct VmToken {
    lua_State* state = nullptr;
    std::thread::id mainThread;

    bool Alive() const { return state != nullptr; }
};

}  // namespace kiln::lua
