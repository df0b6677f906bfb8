#pragma once

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kiln::lua {

class ClassInfo;

// The userdata behind a handle: the object's runtime class, its pointer (as that class) and
// what keeps it. A weak holder of engine objects follows the box at kHolderOffset.
struct HandleBox {
    static constexpr std::uint32_t kMagic = 0x4B484442;  // marks our handles among userdata
    static constexpr std::size_t kHolderOffset = (sizeof(void*) * 8 + 15) & ~std::size_t{15};

    std::uint32_t magic = kMagic;
    const ClassInfo* cls = nullptr;
    void* ptr = nullptr;
    void* (*resolve)(const HandleBox*) = nullptr;  // weak holders: the object or null if gone
    void (*destroyHolder)(HandleBox*) = nullptr;
    std::shared_ptr<void> owner;  // owning handles

    // The object as its runtime class, or null when it was destroyed.
    void* Object() const { return resolve ? resolve(this) : ptr; }
    void* Holder() { return reinterpret_cast<char*>(this) + kHolderOffset; }
    const void* Holder() const { return reinterpret_cast<const char*>(this) + kHolderOffset; }

    // The handle at `index`, or null when the value is no handle.
    static HandleBox* From(lua_State* L, int index) {
        if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) < sizeof(HandleBox))
            return nullptr;
        auto* box = static_cast<HandleBox*>(lua_touserdata(L, index));
        return box->magic == kMagic ? box : nullptr;
    }

    // Pushes the live cached handle of (cls, ptr) and returns it, or pushes nothing.
    static HandleBox* PushCached(lua_State* L, const ClassInfo* cls, void* ptr);
    // Makes a handle with `holderSize` bytes of holder space, gives it the class metatable and
    // caches it; the handle stays on the stack. The caller fills owner or holder.
    static HandleBox* Create(lua_State* L, const ClassInfo* cls, void* ptr, std::size_t holderSize);
};

static_assert(sizeof(HandleBox) <= HandleBox::kHolderOffset);

}  // namespace kiln::lua
