#pragma once

#include <memory>
#include <string>

#include "luavm/Lua.h"

namespace kiln::test {

// A VM bound to `registry` after the engine's classes and the core's Lua tables were added to
// it, with the engine's value types and enums opened: the VM of tests that drive scene objects
// from a script. `registry` must outlive the VM.
std::unique_ptr<kiln::lua::LuaState> OpenEngineAndCoreLua(kiln::lua::Registry& registry);

// Runs a chunk; the error text (what() of the exception it raised), or "" when it ran.
std::string ChunkError(kiln::lua::LuaState& lua, const std::string& code);

}  // namespace kiln::test
