/*
 * Keeps the list of classes offered to Lua and builds their tables inside a VM. Declare records a
 * class, Link turns base ids into pointers once the classes are declared, and Open links, stores
 * the registry's address in the VM and works in two passes: first empty tables for each class,
 * then members and metatables that refer to them. Class tables, handle metatables and handle
 * caches are kept in the Lua registry under each class's index. The closures hold raw pointers
 * into this registry, so it must outlive every VM it opens.
 */
#include "luavm/Registry.h"

#include <algorithm>
#include <stdexcept>

#include "luavm/Binder.h"
#include "luavm/LuaFunction.h"
#include "luavm/StackCheck.h"

namespace kiln::lua {
namespace {

// The addresses of these variables are the keys into the Lua registry; their contents are not
// used.
char kRegistryKey;
char kCacheKey;
char kMetaKey;
char kClassTableKey;
char kEqKey;

// Pushes the table at the dotted `path` below the globals, creating missing tables.
void PushPathTable(lua_State* L, const std::string& path) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    size_t start = 0;
    // For "A.B" the first round looks up "A" and moves start to 2, the second looks up "B" and
    // moves it to 4, past the end. Each round replaces the parent on the stack with the child, so
    // one table remains.
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        if (dot == std::string::npos) dot = path.size();
        lua_pushlstring(L, path.data() + start, dot - start);
        lua_rawget(L, -2);
        // An existing table is reused, which lets a class and a namespace share a name. Any other
        // value found there is replaced by a new table.
        if (lua_type(L, -1) != LUA_TTABLE) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, path.data() + start, dot - start);
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
        start = dot + 1;
    }
}

void NewVmTable(lua_State* L, char* key) {
    lua_pushlightuserdata(L, key);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Fills `table` (at the top) with name -> Variable* for the variables of `cls` and its bases
// that are static (or not); returns how many.
int FillVariables(lua_State* L, const ClassInfo& cls, bool statics) {
    int count = 0;
    // The walk goes from the class up to its bases, so a name already in the table comes from a
    // class nearer the start.
    for (const ClassInfo* c = &cls; c; c = c->base) {
        if (!c->scriptTable) continue;  // reached by name only
        for (const auto& m : c->members) {
            if (!m->variable || m->variable->isStatic != statics || !m->isPublic) continue;
            lua_pushlstring(L, m->name.data(), m->name.size());
            lua_rawget(L, -2);
            bool shadowed = !lua_isnil(L, -1);  // a derived class's member wins
            lua_pop(L, 1);
            if (shadowed) continue;
            lua_pushlstring(L, m->name.data(), m->name.size());
            // The table holds plain pointers to variables that the class's members own.
            lua_pushlightuserdata(L, m->variable.get());
            lua_rawset(L, -3);
            ++count;
        }
    }
    return count;
}

// Pushes the maker of the Lua __index for owned handles with variables.
void PushIndexFactory(lua_State* L) {
    static const char kSource[] =
        "local getters, class = ...\n"
        "return function(self, key)\n"
        "  local get = getters[key]\n"
        "  if get ~= nil then return get(self) end\n"
        "  return class[key]\n"
        "end\n";
    // The size leaves out the terminating zero, which is not part of the source. The "=" makes Lua
    // show the chunk name as it stands in messages.
    luaL_loadbuffer(L, kSource, sizeof(kSource) - 1, "=kiln.index");
}

// Pushes the Lua function of a method or constructor: a static member with one form gets its
// own closure over the function pointer, another single form its specialised dispatcher, and
// overloaded names the generic one.
void PushDispatcher(lua_State* L, OverloadSet& set) {
    if (set.overloads.size() == 1) {
        const Overload& o = set.overloads.front();
        if (o.staticDirect) {
            // The order of the pushes sets the upvalue numbers: the function pointer is 1 and the
            // set is 2. In the other two closures the set is upvalue 1.
            lua_pushlightuserdata(L, o.function);
            lua_pushlightuserdata(L, &set);
            lua_pushcclosure(L, o.staticDirect, 2);
            return;
        }
        if (o.direct) {
            lua_pushlightuserdata(L, &set);
            lua_pushcclosure(L, o.direct, 1);
            return;
        }
    }
    lua_pushlightuserdata(L, &set);
    lua_pushcclosure(L, Binder::Dispatch, 1);
}

// Flags count for derived classes too: one weak class in the chain makes every class below it
// weak.
bool ChainHas(const ClassInfo& cls, bool ClassInfo::*flag) {
    for (const ClassInfo* c = &cls; c; c = c->base)
        if (c->*flag) return true;
    return false;
}

}  // namespace

Registry& Registry::Global() {
    static Registry registry;
    return registry;
}

// A repeated id returns the first record unchanged and ignores the new name, while a known name
// under a new id throws. The id is used as a vector index, so it must not be negative.
ClassInfo& Registry::Declare(int typeId, std::type_index type, const std::string& fullName) {
    if (ClassInfo* existing = const_cast<ClassInfo*>(ByTypeId(typeId))) return *existing;
    if (Find(fullName)) throw std::logic_error("class registered twice: " + fullName);
    auto info = std::make_unique<ClassInfo>();
    info->fullName = fullName;
    // "Game.UI.Panel" splits at the last dot into "Game.UI" and "Panel"; a name without a dot has
    // no namespace.
    size_t dot = fullName.rfind('.');
    info->nameSpace = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
    info->name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    info->typeId = typeId;
    // Starts at 1 because the VM tables use it as a Lua array index.
    info->index = static_cast<int>(m_classes.size()) + 1;
    // Ids may come in any order. Id 7 in an empty vector grows it to 8 slots, and the unused ones
    // stay null.
    if (m_byTypeId.size() <= static_cast<size_t>(typeId)) m_byTypeId.resize(typeId + 1, nullptr);
    m_byTypeId[typeId] = info.get();
    m_byType[type] = info.get();
    // The raw pointers above are taken before this move empties `info`. They stay valid as the
    // list grows, because only the owning pointers move and not the records.
    m_classes.push_back(std::move(info));
    return *m_classes.back();
}

const ClassInfo* Registry::Find(std::string_view fullName) const {
    for (const auto& c : m_classes)
        if (c->fullName == fullName) return c.get();
    return nullptr;
}

const ClassInfo* Registry::ByType(std::type_index type) const {
    auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : it->second;
}

std::string Registry::TypeName(const ParamType& type) const {
    // The name of a handle's class is looked up at the time of the call, so a parameter may
    // mention a class that is declared later.
    if (type.kind == ParamKind::Handle || type.kind == ParamKind::HandleRef) {
        const ClassInfo* cls = ByTypeId(type.classId);
        return cls ? cls->fullName : "object";
    }
    return type.typeName;
}

// Runs after the declarations because a base may be declared after its derived class. Running it
// again for another VM finds the same pointers.
void Registry::Link() {
    for (auto& c : m_classes) {
        if (c->baseId < 0) continue;
        c->base = ByTypeId(c->baseId);
        if (!c->base) throw std::logic_error("base class of " + c->fullName + " is not registered");
    }
}

// Returns null for a VM in which Open has not run, as the missing entry reads as nil.
const Registry* Registry::FromState(lua_State* L) {
    lua_pushlightuserdata(L, &kRegistryKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* registry = static_cast<const Registry*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return registry;
}

void Registry::PushVmTable(lua_State* L, VmTable which) {
    char* key = which == VmTable::Cache  ? &kCacheKey
                : which == VmTable::Meta ? &kMetaKey
                                         : &kClassTableKey;
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void Registry::Open(lua_State* L) {
    Link();
    StackCheck check(L);
    lua_pushlightuserdata(L, &kRegistryKey);
    lua_pushlightuserdata(L, this);
    lua_rawset(L, LUA_REGISTRYINDEX);
    NewVmTable(L, &kCacheKey);
    NewVmTable(L, &kMetaKey);
    NewVmTable(L, &kClassTableKey);
    // One "__eq" closure shared by every metatable: Lua 5.1 calls "__eq" only when both
    // operands have the raw-same handler.
    lua_pushlightuserdata(L, &kEqKey);
    lua_pushcfunction(L, Binder::HandleEq);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, Binder::IsNull);
    lua_setglobal(L, "IsNull");

    // Global classes first, then the namespaces, shallow before deep.
    std::vector<ClassInfo*> order;
    for (auto& c : m_classes) order.push_back(c.get());
    // Depth is the number of dots: "Panel" has 0 and "Game.Panel" has 1. The sort is stable, so
    // classes of equal depth keep their order of declaration.
    std::stable_sort(order.begin(), order.end(), [](const ClassInfo* a, const ClassInfo* b) {
        return std::count(a->fullName.begin(), a->fullName.end(), '.') <
               std::count(b->fullName.begin(), b->fullName.end(), '.');
    });

    // Pass 1: the class tables, handle metatables and handle caches.
    for (ClassInfo* c : order) {
        // Pass 2 looks up the class table of each base, and a base can come later in this order:
        // "Panel" may derive from "Engine.Object". So all the tables have to exist before any is
        // filled.
        PushVmTable(L, VmTable::ClassTable);
        if (c->scriptTable)
            PushPathTable(L, c->fullName);
        else
            lua_newtable(L);  // no global path: the handles' (empty) class table
        lua_rawseti(L, -2, c->index);
        lua_pop(L, 1);

        PushVmTable(L, VmTable::Meta);
        lua_newtable(L);
        lua_rawseti(L, -2, c->index);
        lua_pop(L, 1);

        PushVmTable(L, VmTable::Cache);
        lua_newtable(L);
        lua_newtable(L);
        // Weak values: the cache alone does not keep a handle alive, and Lua removes the entry
        // once the handle is collected.
        lua_pushliteral(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_rawseti(L, -2, c->index);
        lua_pop(L, 1);
    }

    // Pass 2: members and metatables.
    for (ClassInfo* c : order) {
        PushVmTable(L, VmTable::ClassTable);
        lua_rawgeti(L, -1, c->index);  // class table
        lua_remove(L, -2);
        // An absolute index, since the stack grows while the class is filled in.
        const int table = lua_gettop(L);

        for (const auto& m : c->members) {
            if (!c->scriptTable || !m->isPublic) continue;  // reflection metadata only
            switch (m->kind) {
                case MemberKind::Method:
                case MemberKind::Constructor:
                    lua_pushlstring(L, m->name.data(), m->name.size());
                    PushDispatcher(L, *m->overloads);
                    lua_rawset(L, table);
                    break;
                case MemberKind::Delegate:
                    lua_pushlstring(L, m->name.data(), m->name.size());
                    lua_pushstring(L, (c->fullName + "." + m->name).c_str());
                    lua_pushcclosure(L, Binder::DelegateFactory, 1);
                    lua_rawset(L, table);
                    break;
                case MemberKind::Function:
                    lua_pushlstring(L, m->name.data(), m->name.size());
                    lua_pushcfunction(L, m->function);
                    lua_rawset(L, table);
                    break;
                default:
                    // Variables get no entry in the table itself. Lua consults __index and
                    // __newindex only for absent keys, so a raw entry would hide the variable's
                    // accessors.
                    break;
            }
        }

        // The class table's metatable: static variables, then the base class table.
        lua_newtable(L);
        const int classMeta = lua_gettop(L);
        lua_newtable(L);
        int statics = FillVariables(L, *c, true);
        if (statics > 0) {
            // Both closures need the table of variables: the copy goes to ClassIndex and the
            // original to ClassNewIndex, which leaves the stack at classMeta.
            lua_pushvalue(L, -1);
            if (c->base) {
                PushVmTable(L, VmTable::ClassTable);
                lua_rawgeti(L, -1, c->base->index);
                lua_remove(L, -2);
            } else {
                // Fills the second upvalue's place, so the closure has two upvalues with or
                // without a base.
                lua_pushnil(L);
            }
            lua_pushcclosure(L, Binder::ClassIndex, 2);
            lua_setfield(L, classMeta, "__index");
            lua_pushcclosure(L, Binder::ClassNewIndex, 1);
            lua_setfield(L, classMeta, "__newindex");
        } else {
            // Without static variables a plain table lookup along the bases is enough. No
            // __newindex is set then, so a script's assignment just adds an entry to the class
            // table.
            lua_pop(L, 1);
            if (c->base) {
                PushVmTable(L, VmTable::ClassTable);
                lua_rawgeti(L, -1, c->base->index);
                lua_remove(L, -2);
                lua_setfield(L, classMeta, "__index");
            }
        }
        lua_setmetatable(L, table);

        // The handle metatable.
        PushVmTable(L, VmTable::Meta);
        lua_rawgeti(L, -1, c->index);
        lua_remove(L, -2);
        const int meta = lua_gettop(L);
        // This table of instance variables stays on the stack through all three branches below and
        // becomes the first upvalue of HandleNewIndex.
        lua_newtable(L);
        int instance = FillVariables(L, *c, false);
        if (ChainHas(*c, &ClassInfo::weak)) {
            // Engine objects: every access checks that the object still exists.
            lua_pushvalue(L, -1);
            lua_pushvalue(L, table);
            lua_pushcclosure(L, Binder::HandleIndex, 2);
            lua_setfield(L, meta, "__index");
        } else if (instance > 0) {
            // Owned objects with variables: a Lua __index (which the JIT compiles) that calls
            // a getter for variables and otherwise indexes the class table.
            PushIndexFactory(L);
            lua_newtable(L);
            lua_pushnil(L);
            while (lua_next(L, -4) != 0) {  // name -> Variable* into name -> getter
                // The key is doubled because lua_rawset uses one copy and lua_next needs the other
                // to go on. The Variable pointer on top becomes the getter's upvalue.
                lua_pushvalue(L, -2);
                lua_insert(L, -2);
                lua_pushcclosure(L, Binder::VariableGet, 1);
                lua_rawset(L, -4);
            }
            lua_pushvalue(L, table);
            // Runs the chunk with the getters and the class table as its arguments; the function
            // it returns becomes __index.
            ProtectedCall(L, 2, 1);
            lua_setfield(L, meta, "__index");
        } else {
            // Method-only classes of owned objects index their class table directly.
            lua_pushvalue(L, table);
            lua_setfield(L, meta, "__index");
        }
        lua_pushlightuserdata(L, c);
        lua_pushcclosure(L, Binder::HandleNewIndex, 2);
        lua_setfield(L, meta, "__newindex");
        lua_pushcfunction(L, Binder::HandleGc);
        lua_setfield(L, meta, "__gc");
        lua_pushlightuserdata(L, c);
        lua_pushcclosure(L, Binder::HandleToString, 1);
        lua_setfield(L, meta, "__tostring");
        // Fetches the one stored closure, so handles of a base and of a derived class can be
        // compared with each other. Classes without the flag keep Lua's comparison by identity.
        if (ChainHas(*c, &ClassInfo::hasEq)) {
            lua_pushlightuserdata(L, &kEqKey);
            lua_rawget(L, LUA_REGISTRYINDEX);
            lua_setfield(L, meta, "__eq");
        }
        lua_pop(L, 2);  // handle metatable, class table
    }
}

}  // namespace kiln::lua

namespace kiln::lua::detail {

// Does not return null: a VM that was not opened and an unknown id both throw. This is a C++
// exception and no Lua error, so the caller needs a handler for it.
const ClassInfo* RequireClass(lua_State* L, int typeId) {
    const Registry* registry = Registry::FromState(L);
    const ClassInfo* cls = registry ? registry->ByTypeId(typeId) : nullptr;
    if (!cls) throw std::logic_error("class is not registered in this Lua VM");
    return cls;
}

}  // namespace kiln::lua::detail
