#pragma once

#include <lua.hpp>

#include <cstdint>
#include <string>

namespace kiln::lua {
class ClassInfo;
class Registry;
}  // namespace kiln::lua

namespace Assets::Scripts::Basic {

// A type as the reflection gateway hands it to the scripts: a value type of the conversion
// table ("int", "string", ...), "void", or a class by its full name. One object per name.
class ShellType {
public:
    explicit ShellType(std::string name) : m_name(std::move(name)) {}
    const std::string& ToString() const { return m_name; }
    bool IsVoid() const { return m_name == "void"; }

    // The type of a conversion name ("object", "string", "sbyte", "short", "int", "long",
    // "byte", "ushort", "uint", "ulong", "float", "double", "bool", "char", "decimal"); every
    // other name, "IntPtr" included, gives the void type.
    static ShellType* Named(const std::string& name);
    static ShellType* Void();
    static ShellType* OfClass(const kiln::lua::ClassInfo& cls);

private:
    std::string m_name;
};

// The scripts' reflection gateway: calls, reads, writes and creations on any class of the
// registration layer's metadata by name at run time, also classes without a Lua table and
// non-public members where the binding flags include them. Arguments travel as two parallel
// Lua arrays, type names and values; each type name converts its value
// (GetObjectValueByParameterType), and the converted values choose the overload: a number converted
// to an integer type fits integer and floating-point parameters, one converted to "double", "float"
// or "decimal" floating-point parameters only, a text fits text and byte-array parameters, a
// boolean boolean ones, null every reference, and an "object" value is matched as the binding
// matches a Lua argument. Fields and properties are one kind of member here (variables): both
// getters find either.
//
// Every failure (a class or member that is not there or is ambiguous, arguments that fit no
// overload or constructor, a failed conversion, a nil argument list, an exception of the member)
// raises a Lua error in the calling script and changes nothing.
class LuaCallShellUtil {
public:
    enum BindingFlags : std::int32_t {
        Instance = 4,
        Static = 8,
        Public = 16,
        NonPublic = 32,
        InvokeMethod = 256,
    };
    static inline std::int32_t common_BindFlags = Instance | Static | Public | NonPublic;  // 60
    static inline std::int32_t call_BindFlags = common_BindFlags | InvokeMethod;           // 316

    // The Lua functions of the table (each reads its arguments from the Lua stack).
    static int CallStatic(lua_State* L);
    static int CallMethodByInstance(lua_State* L);
    static int Invoke(lua_State* L);
    static int GetFieldValueByClassName(lua_State* L);
    static int SetFieldValueByClassName(lua_State* L);
    static int GetFieldValueByInstance(lua_State* L);
    static int SetFieldValueByInstance(lua_State* L);
    static int GetPropertyValueByClassName(lua_State* L);
    static int SetPropertyValueByClassName(lua_State* L);
    static int GetPropertyValueByInstance(lua_State* L);
    static int SetPropertyValueByInstance(lua_State* L);
    static int CreateInstance(lua_State* L);
    static int CreateInstance2(lua_State* L);
    static int CreateInstanceWithParameter(lua_State* L);
    static int GetObjectArray(lua_State* L);
    static int GetObjectValueByParameterType(lua_State* L);
    static int GetType(lua_State* L);

    static void RegisterLua(kiln::lua::Registry& registry);
};

}  // namespace Assets::Scripts::Basic
