#pragma once

#include <lua.hpp>

namespace kiln::lua {

// The native modules of the VM, reachable through `require` (package.preload, since the
// search paths are not used): "cjson" and "cjson.safe" (also opened into package.loaded at
// once), "lpeg", "struct", "pb" (protocol buffers), "socket.core", "mime.core", and the Lua
// parts "socket", "mime" and "ltn12" read from the system's Lua 5.1 share folder.
class Modules {
public:
    static void Open(lua_State* L);
    // Registers `open` as the preload loader of module `name`.
    static void Preload(lua_State* L, const char* name, lua_CFunction open);
};

}  // namespace kiln::lua
