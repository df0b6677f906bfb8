// kiln-luadoc: writes the reference of everything the game's scripts can reach (docs/lua-api.md)
// from the registration layer's own metadata, so that the reference follows the code.
//
//   kiln-luadoc                 print the reference
//   kiln-luadoc --write FILE    write it to FILE (only when it changed)
//   kiln-luadoc --check FILE    exit 1 when FILE differs from a fresh reference
//
// The classes come from the registry that the Lua client fills (every overload with its
// parameter and result types, every variable with its type and access). The other globals (value
// types, enum tables, beat events, coroutine waits, hand-written functions) come from a VM made
// the way the client makes it, compared with a VM that has only Lua's standard libraries.

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "luabridge/LuaClientTovi.h"
#include "luavm/Lua.h"

namespace {

using kiln::lua::ClassInfo;
using kiln::lua::MemberInfo;
using kiln::lua::MemberKind;
using kiln::lua::Overload;
using kiln::lua::Registry;

const char* kUsage =
    "usage: kiln-luadoc [--write FILE | --check FILE]\n"
    "\n"
    "Prints the reference of the classes, members, overloads and variables the scripts can\n"
    "reach (docs/lua-api.md). --write FILE writes it there; --check FILE exits 1 when FILE\n"
    "is not the fresh reference (regenerate it with: make lua-api).\n";

std::string Code(const std::string& text) {
    return "`" + text + "`";
}

// A function on the class table whose first parameter is the class itself is called on a
// handle like a method (`obj:Name(...)`, the same as `Class.Name(obj, ...)`).
bool TakesSelf(const ClassInfo& cls, const Overload& o) {
    if (o.params.empty()) return false;
    const kiln::lua::ParamType& first = o.params.front();
    return (first.kind == kiln::lua::ParamKind::Handle ||
            first.kind == kiln::lua::ParamKind::HandleRef) &&
           cls.IsA(first.classId);
}

bool CalledOnHandle(const ClassInfo& cls, const MemberInfo& m) {
    if (m.kind != MemberKind::Method || !m.overloads || m.overloads->overloads.empty())
        return false;
    for (const Overload& o : m.overloads->overloads)
        if (!(!o.isStatic || TakesSelf(cls, o))) return false;
    return true;
}

std::string Signature(const Registry& registry, const ClassInfo& cls, const MemberInfo& member,
                      const Overload& o) {
    const bool onHandle = !o.isStatic || TakesSelf(cls, o);
    std::string call = onHandle ? "obj:" + member.name : cls.name + "." + member.name;
    if (member.kind == MemberKind::Constructor) call = cls.name + ".New";
    std::vector<std::string> params;
    for (size_t i = onHandle ? 1 : 0; i < o.params.size(); ++i)
        params.push_back(registry.TypeName(o.params[i]));
    if (o.variadic && !params.empty()) params.back() += "...";
    std::string text = call + "(";
    for (size_t i = 0; i < params.size(); ++i) text += (i ? ", " : "") + params[i];
    text += ")";
    const std::string result = registry.TypeName(o.result);
    if (member.kind == MemberKind::Constructor)
        text += " -> " + cls.fullName;
    else if (result != "void")
        text += " -> " + result;
    return Code(text);
}

const char* KindName(const ClassInfo& cls, const MemberInfo& m) {
    switch (m.kind) {
        case MemberKind::Method:
            return CalledOnHandle(cls, m) ? "method" : "static function";
        case MemberKind::Field:
        case MemberKind::Property:
            return m.isStatic ? "static variable" : "variable";
        case MemberKind::Constructor:
            return "constructor";
        case MemberKind::Delegate:
            return "delegate factory";
        case MemberKind::Function:
            return "function";
    }
    return "member";
}

// Order of the member groups in a class's table.
int KindOrder(const ClassInfo& cls, const MemberInfo& m) {
    if (m.kind == MemberKind::Method) return CalledOnHandle(cls, m) ? 4 : 3;
    switch (m.kind) {
        case MemberKind::Constructor:
            return 0;
        case MemberKind::Field:
        case MemberKind::Property:
            return m.isStatic ? 1 : 2;
        case MemberKind::Method:
        case MemberKind::Function:
            return m.isStatic ? 3 : 4;
        case MemberKind::Delegate:
            return 5;
    }
    return 6;
}

std::string Forms(const Registry& registry, const ClassInfo& cls, const MemberInfo& m) {
    switch (m.kind) {
        case MemberKind::Method:
        case MemberKind::Constructor: {
            std::string text;
            if (!m.overloads) return "";
            for (const Overload& o : m.overloads->overloads)
                text += (text.empty() ? "" : "<br>") + Signature(registry, cls, m, o);
            return text;
        }
        case MemberKind::Field:
        case MemberKind::Property: {
            if (!m.variable) return "";
            const std::string owner = m.isStatic ? cls.name : "obj";
            return Code(owner + "." + m.name + " : " + registry.TypeName(m.variable->type)) +
                   (m.variable->set ? " (read and write)" : " (read-only)");
        }
        case MemberKind::Delegate:
            return Code(cls.name + "." + m.name + "(function [, self])") +
                   " wraps a Lua function as this delegate type";
        case MemberKind::Function:
            return Code(cls.name + "." + m.name + "(...)") + " (arguments checked by the function)";
    }
    return "";
}

void WriteClass(std::ostream& out, const Registry& registry, const ClassInfo& cls) {
    out << "### " << cls.fullName << "\n\n";
    std::vector<std::string> facts;
    if (cls.base) facts.push_back("base " + Code(cls.base->fullName));
    if (cls.weak)
        facts.push_back("engine object: a destroyed one behaves as nil, test kept handles with " +
                        Code("IsNull(obj)"));
    if (cls.hasEq) facts.push_back(Code("==") + " compares objects");
    if (!facts.empty()) {
        std::string line;
        for (size_t i = 0; i < facts.size(); ++i) line += (i ? "; " : "") + facts[i];
        line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
        out << line << ".\n\n";
    }
    std::vector<const MemberInfo*> members;
    for (const auto& m : cls.members)
        if (m->isPublic) members.push_back(m.get());  // non-public: reflection metadata only
    std::stable_sort(members.begin(), members.end(),
                     [&cls](const MemberInfo* a, const MemberInfo* b) {
                         const int ka = KindOrder(cls, *a), kb = KindOrder(cls, *b);
                         if (ka != kb) return ka < kb;
                         return a->name < b->name;
                     });
    if (members.empty()) {
        out << "No members of its own.\n\n";
        return;
    }
    out << "| member | kind | forms |\n|---|---|---|\n";
    for (const MemberInfo* m : members)
        out << "| " << Code(m->name) << " | " << KindName(cls, *m) << " | "
            << Forms(registry, cls, *m) << " |\n";
    out << "\n";
}

// --- Globals outside the registry -------------------------------------------------------------

using Keys = std::map<std::string, std::string>;  // key -> description

std::string Describe(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNUMBER: {
            std::ostringstream text;
            text << "number " << lua_tonumber(L, index);
            return text.str();
        }
        case LUA_TSTRING:
            return "string";
        default:
            return luaL_typename(L, index);
    }
}

// The string keys of the table at `index`, with what each holds.
Keys KeysOf(lua_State* L, int index) {
    Keys keys;
    if (index < 0) index = lua_gettop(L) + 1 + index;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING) keys[lua_tostring(L, -2)] = Describe(L, -1);
        lua_pop(L, 1);
    }
    return keys;
}

// What a script reaches through the table at `index`: its own keys and those its metatable's
// `__index` table lends it (beat methods, value-type functions); metamethods are left out.
Keys ReachableKeys(lua_State* L, int index) {
    if (index < 0) index = lua_gettop(L) + 1 + index;
    Keys keys = KeysOf(L, index);
    if (lua_getmetatable(L, index)) {
        lua_getfield(L, -1, "__index");
        if (lua_istable(L, -1) && !lua_rawequal(L, -1, index))
            for (auto& [key, what] : KeysOf(L, lua_gettop(L))) keys.emplace(key, what);
        lua_pop(L, 2);
    }
    for (auto it = keys.begin(); it != keys.end();)
        it = it->first.rfind("__", 0) == 0 ? keys.erase(it) : std::next(it);
    return keys;
}

struct GlobalEntry {
    std::string type;
    Keys keys;  // tables: their keys (for a standard table: only the ones the shell adds)
};

std::map<std::string, GlobalEntry> Globals(lua_State* L) {
    std::map<std::string, GlobalEntry> globals;
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING) {
            GlobalEntry entry{luaL_typename(L, -1), {}};
            if (lua_istable(L, -1)) entry.keys = ReachableKeys(L, lua_gettop(L));
            globals[lua_tostring(L, -2)] = entry;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return globals;
}

void WriteOtherGlobals(std::ostream& out, lua_State* shell, const Registry& registry) {
    lua_State* bare = luaL_newstate();
    luaL_openlibs(bare);
    const auto standard = Globals(bare);
    lua_close(bare);

    std::set<std::string> classRoots;
    for (const auto& cls : registry.Classes())
        if (cls->scriptTable) classRoots.insert(cls->fullName.substr(0, cls->fullName.find('.')));

    out << "## Other globals\n\n"
           "Made when the VM starts, beside the classes: value types, enum tables, the frame "
           "beats, the coroutine waits and hand-written functions. For a table of Lua's standard "
           "library only the entries the shell adds are listed. docs/lua-binding.md describes "
           "how they behave.\n\n";
    for (const auto& [name, entry] : Globals(shell)) {
        if (name == "_G" || name == "package") continue;
        auto std = standard.find(name);
        if (classRoots.count(name) && std == standard.end() && !registry.Find(name)) continue;
        Keys keys = entry.keys;
        if (std != standard.end()) {
            for (const auto& [key, what] : std->second.keys) keys.erase(key);
            if (keys.empty()) continue;
        }
        // A class table that hand-written code extended (Util.GetPosition) is listed with
        // its class; only the keys that are not members show here.
        if (const ClassInfo* cls = registry.Find(name)) {
            for (const ClassInfo* c = cls; c; c = c->base)
                for (const auto& m : c->members) keys.erase(m->name);
            if (keys.empty()) continue;
        }
        out << "### " << name << "\n\n" << entry.type;
        if (entry.type == "table" && !keys.empty()) {
            out << ":\n\n| key | value |\n|---|---|\n";
            for (const auto& [key, what] : keys)
                out << "| " << Code(key) << " | " << what << " |\n";
        }
        out << "\n\n";
    }
    // Modules a script can require without a file of its own.
    out << "## Modules\n\n`require` finds these without a script file:";
    lua_getglobal(shell, "package");
    lua_getfield(shell, -1, "preload");
    std::set<std::string> modules;
    for (const auto& [key, what] : KeysOf(shell, lua_gettop(shell))) modules.insert(key);
    lua_getfield(shell, -2, "loaded");
    for (const auto& [key, what] : KeysOf(shell, lua_gettop(shell))) modules.insert(key);
    lua_pop(shell, 3);
    // Less the standard libraries' own.
    lua_State* base = luaL_newstate();
    luaL_openlibs(base);
    lua_getglobal(base, "package");
    for (const char* table : {"preload", "loaded"}) {
        lua_getfield(base, -1, table);
        for (const auto& [key, what] : KeysOf(base, lua_gettop(base))) modules.erase(key);
        lua_pop(base, 1);
    }
    lua_close(base);
    bool first = true;
    for (const std::string& module : modules) {
        out << (first ? " " : ", ") << Code(module);
        first = false;
    }
    out << ".\n";
}

std::string Reference() {
    kiln::lua::LuaState vm;
    LuaClientTovi::PrepareVm(vm);
    const Registry& registry = Registry::Global();

    std::vector<const ClassInfo*> classes;
    for (const auto& cls : registry.Classes())
        if (cls->scriptTable) classes.push_back(cls.get());  // others: reflection metadata only
    std::sort(classes.begin(), classes.end(),
              [](const ClassInfo* a, const ClassInfo* b) { return a->fullName < b->fullName; });

    std::ostringstream out;
    out << "# Lua API reference\n\n"
           "Generated by `kiln-luadoc` from the registration layer's metadata: do not edit; run "
           "`make lua-api` after changing a registration. The scripting guide is "
           "docs/scripting.md; the binding's rules (overload choice, conversions, handles, "
           "errors) are in docs/lua-binding.md.\n\n"
           "Reading the forms: `Class.Name(...)` is called on the class table, `obj:Name(...)` "
           "on a handle; the types are those the binding converts (`int32`, `float`, `string`, "
           "`bytes` for a Lua string of bytes, `function` for a Lua function or delegate, a "
           "class name for a handle of that class or a derived one; `T...` takes any number). "
           "Several forms of one name are one function: the arguments choose the form.\n\n"
           "## Classes\n\n";
    for (const ClassInfo* cls : classes)
        out << "- [" << cls->fullName << "](#" << [&] {
            std::string anchor;
            for (char c : cls->fullName)
                if (std::isalnum(static_cast<unsigned char>(c)))
                    anchor += static_cast<char>(std::tolower(c));
            return anchor;
        }() << ")\n";
    out << "\n";
    for (const ClassInfo* cls : classes) WriteClass(out, registry, *cls);
    WriteOtherGlobals(out, vm.L(), registry);
    vm.Close();
    return out.str();
}

std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (!(args.empty() || (args.size() == 2 && (args[0] == "--write" || args[0] == "--check")))) {
        std::cerr << kUsage;
        return 2;
    }
    // The binding's own log lines (a class bound, a function added) are not part of the output.
    kiln::engine::Log::SetConsoleSink(false);
    const std::string reference = Reference();
    if (args.empty()) {
        std::cout << reference;
        return 0;
    }
    bool exists = false;
    const std::string current = ReadFile(args[1], exists);
    if (args[0] == "--check") {
        if (exists && current == reference) return 0;
        std::cerr << "kiln-luadoc: " << args[1] << (exists ? " is out of date" : " is missing")
                  << ": regenerate it with `make lua-api` and commit it\n";
        return 1;
    }
    if (exists && current == reference) return 0;
    const std::string temporary = args[1] + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << reference;
        out.flush();
        if (!out) {
            std::cerr << "kiln-luadoc: cannot write " << temporary << "\n";
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), args[1].c_str()) != 0) {
        std::cerr << "kiln-luadoc: cannot replace " << args[1] << "\n";
        std::remove(temporary.c_str());
        return 1;
    }
    std::cout << "wrote " << args[1] << "\n";
    return 0;
}
