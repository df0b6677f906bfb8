#pragma once

#include <lua.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "luavm/ClassInfo.h"

namespace kiln::lua {

// The collection of registered classes. Each class file contributes its table through an
// explicit function (`lua::Class<T>(registry, "Ns.Name")...`); Open puts them all into one VM.
// The registry is also the reflection metadata: classes by full name, members by name.
class Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The process-wide registry that `lua::Class<T>("Name")` fills.
    static Registry& Global();

    // The class of `typeId`, made on first use under `fullName`.
    ClassInfo& Declare(int typeId, std::type_index type, const std::string& fullName);

    const ClassInfo* Find(std::string_view fullName) const;
    const ClassInfo* ByTypeId(int typeId) const {
        return typeId >= 0 && static_cast<size_t>(typeId) < m_byTypeId.size() ? m_byTypeId[typeId]
                                                                              : nullptr;
    }
    const ClassInfo* ByType(std::type_index type) const;
    const std::vector<std::unique_ptr<ClassInfo>>& Classes() const { return m_classes; }
    // The name of a parameter type: the class's full name for handles.
    std::string TypeName(const ParamType& type) const;

    // Creates every class table (global classes first, then the namespaces) with its
    // functions, variables and metatables in L. The registry must outlive the VM.
    void Open(lua_State* L);

    // The registry opened into L, or null.
    static const Registry* FromState(lua_State* L);

    // Per-VM tables in the Lua registry, indexed by ClassInfo::index.
    enum class VmTable { Cache, Meta, ClassTable };
    static void PushVmTable(lua_State* L, VmTable which);

private:
    void Link();

    std::vector<std::unique_ptr<ClassInfo>> m_classes;
    std::vector<ClassInfo*> m_byTypeId;
    std::unordered_map<std::type_index, ClassInfo*> m_byType;
};

}  // namespace kiln::lua
