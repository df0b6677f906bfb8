#include "luavm/Modules.h"

#include <fstream>
#include <iterator>
#include <string>

#include "luavm/LuaFunction.h"
#include "luavm/ProtoBuf.h"
#include "luavm/StackCheck.h"
#include "luavm/StructPacker.h"

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace kiln::lua {
namespace {

// The Lua parts of the socket library as the system installs them.
const char* const kShareDir = "/usr/share/lua/5.1/";

// Preload loader of a Lua module file of the share folder; upvalue 1 is the file name.
int LoadShareFile(lua_State* L) {
    bool loaded = false;
    {
        std::string path = std::string(kShareDir) + lua_tostring(L, lua_upvalueindex(1));
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            lua_pushfstring(L, "file not found: %s", path.c_str());
        } else {
            std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
            std::string chunk = "@" + path;
            loaded = luaL_loadbuffer(L, bytes.data(), bytes.size(), chunk.c_str()) == 0;
        }
    }
    if (!loaded) return lua_error(L);
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

void PreloadShareFile(lua_State* L, const char* name, const char* file) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushstring(L, file);
    lua_pushcclosure(L, LoadShareFile, 1);
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
}

// Opens a C module at once and stores it in package.loaded under `name`.
void OpenInto(lua_State* L, const char* name, lua_CFunction open) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    ProtectedCall(L, 1, 1);
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
}

}  // namespace

void Modules::Preload(lua_State* L, const char* name, lua_CFunction open) {
    StackCheck check(L);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, open);
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
}

void Modules::Open(lua_State* L) {
    StackCheck check(L);
    Preload(L, "cjson", luaopen_cjson);
    Preload(L, "cjson.safe", luaopen_cjson_safe);
    Preload(L, "lpeg", luaopen_lpeg);
    Preload(L, "struct", StructPacker::Open);
    Preload(L, "pb", ProtoBuf::Open);
    Preload(L, "socket.core", luaopen_socket_core);
    Preload(L, "mime.core", luaopen_mime_core);
    PreloadShareFile(L, "socket", "socket.lua");
    PreloadShareFile(L, "mime", "mime.lua");
    PreloadShareFile(L, "ltn12", "ltn12.lua");
    OpenInto(L, "cjson", luaopen_cjson);
    OpenInto(L, "cjson.safe", luaopen_cjson_safe);
}

}  // namespace kiln::lua
