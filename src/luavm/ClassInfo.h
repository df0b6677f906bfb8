#pragma once

#include <lua.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "luavm/MemberInfo.h"

namespace kiln::lua {

// One registered class: its Lua path, runtime class id, base class and members. It is both the
// plan for opening the class into a VM and the reflection metadata of the class.
class ClassInfo {
public:
    std::string fullName;   // "Core.Utilities.Resourcer"
    std::string nameSpace;  // "Core.Utilities" ("" for a global table)
    std::string name;       // "Resourcer"
    int typeId = -1;
    int index = 0;  // position in the registry, 1-based (used as a Lua array index)

    int baseId = -1;
    const ClassInfo* base = nullptr;   // linked when the registry opens
    void* (*toBase)(void*) = nullptr;  // converts an object pointer to its base class
    bool weak = false;                 // handles hold the object weakly (engine kind)
    bool hasEq = false;                // "__eq" in the handle metatable
    // False for a class known to the reflection metadata only: its handles exist in a VM, but
    // it has no global table and its members are reached by name (the scripts' reflection
    // gateway), not through the handle.
    bool scriptTable = true;
    bool standardLibrary = false;  // one of the general-purpose classes, not the shell's own
    void (*toString)(lua_State* L, void* object) = nullptr;  // pushes the object's text

    std::vector<std::unique_ptr<MemberInfo>> members;

    const MemberInfo* Find(std::string_view memberName) const;
    MemberInfo& Member(const std::string& memberName, MemberKind kind, bool isStatic);

    // True when the class is `id` or derives from it.
    bool IsA(int id) const {
        for (const ClassInfo* c = this; c; c = c->base)
            if (c->typeId == id) return true;
        return false;
    }
    // Converts an object pointer of this class to class `id` (which IsA holds for).
    void* CastTo(void* object, int id) const {
        const ClassInfo* c = this;
        while (c && c->typeId != id) {
            object = c->toBase(object);
            c = c->base;
        }
        return object;
    }
};

}  // namespace kiln::lua
