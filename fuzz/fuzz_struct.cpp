// The struct module of the scripts: pack, unpack and size with a script-given format.
// Input: the format, a NUL byte, then the data unpack reads.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "luavm/Lua.h"

namespace {

// One state for the whole run, closed at exit (its own allocator's memory is not scanned for
// leaks, so a state left open would report what the libraries keep in it).
struct Vm {
    kiln::lua::LuaState state;
    Vm() {
        state.OpenLibs();
        state.DoString(R"(
            local struct = require 'struct'
            function fuzz_struct(format, data)
                pcall(struct.size, format)
                pcall(struct.unpack, format, data)
                pcall(struct.unpack, format, data, 2)
                pcall(struct.pack, format, 1, -2, 3.5, 'ab', 70000, 'c', 0, 2^40, -1, 'xyz')
            end
        )");
    }
};

lua_State* L() {
    static Vm vm;
    return vm.state.L();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::Input input(data, size);
    const std::string format = input.Text('\0');
    const std::span<const std::uint8_t> rest = input.Rest();
    lua_State* L = ::L();
    lua_getglobal(L, "fuzz_struct");
    lua_pushlstring(L, format.data(), format.size());
    lua_pushlstring(L, reinterpret_cast<const char*>(rest.data()), rest.size());
    if (lua_pcall(L, 2, 0, 0) != 0) lua_pop(L, 1);
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
