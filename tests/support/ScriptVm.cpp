#include "support/ScriptVm.h"

#include <exception>

#include "core/CoreLua.h"
#include "luavm/engine/EngineBindings.h"

namespace kiln::test {

std::unique_ptr<kiln::lua::LuaState> OpenEngineAndCoreLua(kiln::lua::Registry& registry) {
    kiln::lua::EngineBindings::Register(registry);
    Core::CoreLua::RegisterCoreLua(registry);
    auto lua = std::make_unique<kiln::lua::LuaState>();
    lua->Bind(registry);
    kiln::lua::EngineBindings::Open(lua->L());
    return lua;
}

std::string ChunkError(kiln::lua::LuaState& lua, const std::string& code) {
    try {
        lua.DoString(code);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

}  // namespace kiln::test
