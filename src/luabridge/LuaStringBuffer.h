#pragma once

#include <cstdint>
#include <vector>

namespace kiln::lua {
class Registry;
}

// A byte array carried between the script socket's byte buffer and the scripts: ByteBuffer's
// ReadBuffer hands one out and WriteBuffer takes it back. The scripts hold it as an opaque value.
class LuaStringBuffer {
public:
    // Keeps the array itself (no copy).
    explicit LuaStringBuffer(std::vector<std::uint8_t> bytes) : buffer(std::move(bytes)) {}
    // Copies `length` bytes from `address` (none when the address is null or the length is not
    // positive).
    LuaStringBuffer(const void* address, int length);

    std::vector<std::uint8_t> buffer;

    // The class in the reflection metadata: the scripts get its objects as handles, no table.
    static void RegisterLua(kiln::lua::Registry& registry);
};
