/*
 * Gives the object its own copy of raw memory, independent of the source afterwards.
 */
#include "luabridge/LuaStringBuffer.h"

#include <cstring>

LuaStringBuffer::LuaStringBuffer(const void* address, int length) {
    if (address == nullptr || length <= 0) return;
    buffer.resize(static_cast<std::size_t>(length));
    std::memcpy(buffer.data(), address, buffer.size());
}
