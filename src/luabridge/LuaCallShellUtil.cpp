/*
 * Lets scripts reach registered classes by name: call methods, read and write variables, create
 * objects and convert values. The gateways run inside GuardedCall, find a class and a member
 * through the registry, and turn the script's values into typed ones by the type names given
 * beside them. Converted values stay at the top of the Lua stack, with an Arg record for each;
 * Choose, Fits and CallOverload rely on that pairing. The member itself runs in a lua_pcall frame
 * of its own, so its failure comes back as a GatewayError, just as lookup and conversion failures
 * do.
 */
#include "luabridge/LuaCallShellUtil.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "luavm/Binder.h"
#include "luavm/ClassInfo.h"
#include "luavm/GuardedCall.h"
#include "luavm/HandleBox.h"
#include "luavm/Registry.h"
#include "luavm/Stack.h"

namespace Assets::Scripts::Basic {

using kiln::lua::ClassInfo;
using kiln::lua::MemberInfo;
using kiln::lua::MemberKind;
using kiln::lua::Overload;
using kiln::lua::ParamKind;
using kiln::lua::ParamType;
using kiln::lua::Variable;

// --- types ------------------------------------------------------------------------------------

namespace {

// Returns the one ShellType of that name, made at the first request and then kept. The map owns
// the types through pointers, so an address handed out stays the same while more names are added,
// and two requests for one name give the same pointer. The lock covers both the lookup and the
// creation.
ShellType* Intern(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<ShellType>> types;
    std::lock_guard lock(mutex);
    auto& slot = types[name];
    if (!slot) slot = std::make_unique<ShellType>(name);
    return slot.get();
}

// The names ShellType::Named accepts. Convert has its own chain of names, so a name added here is
// not converted until it is added there too.
const char* const kTypeNames[] = {"object", "string", "sbyte",  "short", "int",
                                  "long",   "byte",   "ushort", "uint",  "ulong",
                                  "float",  "double", "bool",   "char",  "decimal"};

}  // namespace

// A name outside the list, such as "int32", gives the void type and no error.
ShellType* ShellType::Named(const std::string& name) {
    for (const char* known : kTypeNames)
        if (name == known) return Intern(name);
    return Void();
}

ShellType* ShellType::Void() {
    return Intern("void");
}

ShellType* ShellType::OfClass(const ClassInfo& cls) {
    return Intern(cls.fullName);
}

namespace {

// --- errors -----------------------------------------------------------------------------------

// A failure of a gateway call; its text becomes the script's Lua error.
struct GatewayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// --- conversion -------------------------------------------------------------------------------

enum class Tag { Null, Object, String, Integer, Floating, Bool, Pointer };

// One converted argument: how it matches a parameter, and the number type it was made (for an
// exact match, "int32" and so on).
struct Arg {
    // Decides in Fits which kinds of parameter accept the value. The value itself is on the Lua
    // stack, not in this record.
    Tag tag = Tag::Null;
    // Points to a string literal and is compared with the parameter's typeName in Fits; it stays
    // empty for tags that are not numbers.
    const char* number = "";
};

// Gives the text of a value and leaves its slot unchanged. A string is copied by length, so zero
// bytes inside it survive. Other values go through the global tostring on a pushed copy, because
// lua_tolstring would turn a number into a string in its own slot. A tostring that returns no text
// yields the empty one.
std::string LuaText(lua_State* L, int index) {
    // Made absolute before anything is pushed, as a push would shift what a negative index points
    // to: with 5 values on the stack, -1 becomes 5.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    if (lua_type(L, index) == LUA_TSTRING) {
        size_t n = 0;
        const char* s = lua_tolstring(L, index, &n);
        return std::string(s, n);
    }
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, index);
    lua_call(L, 1, 1);
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    std::string text = s ? std::string(s, n) : std::string();
    lua_pop(L, 1);
    return text;
}

// The value as error messages show it. Kinds other than text, number and boolean give only their
// type name, such as table, so no __tostring of a script runs while an error is being built.
std::string Describe(lua_State* L, int index) {
    const int t = lua_type(L, index);
    if (t == LUA_TSTRING) return "\"" + LuaText(L, index) + "\"";
    if (t == LUA_TNUMBER || t == LUA_TBOOLEAN) return LuaText(L, index);
    return lua_typename(L, t);
}

[[noreturn]] void CannotConvert(lua_State* L, int index, const std::string& type) {
    throw GatewayError("cannot convert " + Describe(L, index) + " to " + type);
}

// A number from a Lua value for a numeric type: numbers as they are, text parsed (whole text),
// booleans 1 or 0, nil 0.
double NumberOf(lua_State* L, int index, const std::string& type, bool integral) {
    switch (lua_type(L, index)) {
        case LUA_TNUMBER:
            return lua_tonumber(L, index);
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) ? 1 : 0;
        case LUA_TNIL:
            return 0;
        case LUA_TSTRING: {
            const std::string text = LuaText(L, index);
            const char* begin = text.c_str();
            char* end = nullptr;
            errno = 0;
            double d = 0;
            if (integral) {
                // Base 10 only: the text "0x10" stops at the x and is refused. The text "1.5" is
                // refused too, though the number 1.5 is accepted and rounded by Integer.
                const long long v = std::strtoll(begin, &end, 10);
                d = static_cast<double>(v);
                // Positive text too large for a signed 64-bit number gets a second try as
                // unsigned, so "18446744073709551615" can still serve ulong. Negative text keeps
                // its ERANGE and is refused below.
                if (errno == ERANGE && text.find('-') == std::string::npos) {
                    errno = 0;
                    d = static_cast<double>(std::strtoull(begin, &end, 10));
                }
            } else {
                d = std::strtod(begin, &end);
            }
            while (end && (*end == ' ' || *end == '\t')) ++end;
            // Blanks after the number were skipped above; other leftovers are an error: "12 "
            // gives 12, "12a" fails.
            if (end == begin || !end || *end != '\0' || errno == ERANGE)
                CannotConvert(L, index, type);
            return d;
        }
        default:
            CannotConvert(L, index, type);
    }
}

template <class T>
double Integer(lua_State* L, int index, const std::string& type) {
    const double d = NumberOf(L, index, type, true);
    // NaN has to be stopped here: both range comparisons below are false for it, so it would pass
    // as a valid number.
    if (std::isnan(d)) CannotConvert(L, index, type);
    const double r = std::nearbyint(d);  // to the nearest, ties to even
    if (r < static_cast<double>(std::numeric_limits<T>::lowest()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        throw GatewayError("cannot convert " + Describe(L, index) + " to " + type +
                           ": out of range");
    return r;
}

// Converts the value at `index` by the type name and pushes the result.
Arg Convert(lua_State* L, const std::string& type, int index) {
    // Each path below pushes exactly one value or throws, and callers count on finding that value
    // at the top. The source value stays where it was. The index is made absolute because the push
    // would shift a negative one.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    auto integer = [&](double v, const char* number) {
        lua_pushnumber(L, v);
        return Arg{Tag::Integer, number};
    };
    // Nil becomes the empty text and keeps the String tag, so it still fits a text parameter.
    // Other kinds are accepted through their text: true becomes "true".
    if (type == "string") {
        if (lua_isnil(L, index)) {
            lua_pushliteral(L, "");
        } else {
            const std::string text = LuaText(L, index);
            lua_pushlstring(L, text.data(), text.size());
        }
        return {Tag::String};
    }
    // The value is passed on unconverted; Fits later asks Binder::Matches whether the raw Lua
    // value suits the parameter.
    if (type == "object") {
        lua_pushvalue(L, index);
        return {lua_isnil(L, index) ? Tag::Null : Tag::Object};
    }
    if (type == "short") return integer(Integer<std::int16_t>(L, index, type), "int16");
    if (type == "int") return integer(Integer<std::int32_t>(L, index, type), "int32");
    if (type == "long") return integer(Integer<std::int64_t>(L, index, type), "int64");
    if (type == "ushort") return integer(Integer<std::uint16_t>(L, index, type), "uint16");
    if (type == "uint") return integer(Integer<std::uint32_t>(L, index, type), "uint32");
    if (type == "ulong") return integer(Integer<std::uint64_t>(L, index, type), "uint64");
    if (type == "sbyte") return integer(Integer<std::int8_t>(L, index, type), "int8");
    if (type == "byte") return integer(Integer<std::uint8_t>(L, index, type), "uint8");
    // A text gives the code of its character, a number gives itself: "7" becomes 55, while 7 stays
    // 7.
    if (type == "char") {
        if (lua_type(L, index) == LUA_TSTRING) {
            // One character: its UTF-16 code (a character of the basic plane).
            const std::string text = LuaText(L, index);
            const auto* s = reinterpret_cast<const unsigned char*>(text.data());
            std::uint32_t code = 0;
            std::size_t length = 0;
            if (text.size() == 1 && s[0] < 0x80) {
                code = s[0], length = 1;
            } else if (text.size() == 2 && (s[0] & 0xE0) == 0xC0 && (s[1] & 0xC0) == 0x80) {
                // Two UTF-8 bytes carry 5 + 6 bits: C3 A9 gives (3 << 6) | 41 = 233.
                code = ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu), length = 2;
            } else if (text.size() == 3 && (s[0] & 0xF0) == 0xE0 && (s[1] & 0xC0) == 0x80 &&
                       (s[2] & 0xC0) == 0x80) {
                // Three bytes carry 4 + 6 + 6 bits: E2 82 AC gives 0x20AC.
                code = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu), length = 3;
            }
            // Length is still 0 for an empty text, for several characters such as "ab", and for a
            // four-byte character, whose code does not fit in 16 bits.
            if (length == 0) CannotConvert(L, index, type);
            return integer(code, "uint16");
        }
        return integer(Integer<std::uint16_t>(L, index, type), "uint16");
    }
    if (type == "double" || type == "decimal") {
        lua_pushnumber(L, NumberOf(L, index, type, false));
        return {Tag::Floating, "double"};
    }
    if (type == "float") {
        // Cut to float precision and widened again when pushed, so 0.1 arrives as the nearest
        // float, about 0.100000001.
        lua_pushnumber(L, static_cast<float>(NumberOf(L, index, type, false)));
        return {Tag::Floating, "float"};
    }
    if (type == "bool") {
        switch (lua_type(L, index)) {
            case LUA_TBOOLEAN:
                lua_pushboolean(L, lua_toboolean(L, index));
                break;
            case LUA_TNUMBER:
                lua_pushboolean(L, lua_tonumber(L, index) != 0);
                break;
            case LUA_TNIL:
                lua_pushboolean(L, 0);
                break;
            case LUA_TSTRING: {
                std::string text = LuaText(L, index);
                for (char& c : text)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                // Letter case does not matter, so "TRUE" passes. The text "1" fails, although the
                // number 1 gives true.
                if (text != "true" && text != "false") CannotConvert(L, index, type);
                lua_pushboolean(L, text == "true");
                break;
            }
            default:
                CannotConvert(L, index, type);
        }
        return {Tag::Bool};
    }
    // Only a light userdata is taken, with no conversion from numbers. The Pointer tag then fits
    // no parameter except one of kind Value.
    if (type == "IntPtr") {
        if (lua_type(L, index) != LUA_TLIGHTUSERDATA)
            throw GatewayError("cannot convert " + Describe(L, index) +
                               " to IntPtr: not a native pointer");
        lua_pushvalue(L, index);
        return {Tag::Pointer};
    }
    // An unknown name raises no error here. "int32" is not a type name in this chain, so it turns
    // 5 into nil, and Fits then refuses that nil for a number parameter.
    lua_pushnil(L);  // "null" and every unknown name
    return {Tag::Null};
}

// Whether a converted argument (its value at `index`) fits a parameter, and how well.
bool Fits(lua_State* L, const ParamType& p, const Arg& a, int index, int& score) {
    // A Value parameter takes whatever was converted and adds nothing to the score.
    if (p.kind == ParamKind::Value) return true;
    switch (a.tag) {
        case Tag::Null:
            // Nil stands for null, so it is refused where a number, a boolean or a handle
            // reference is expected.
            return p.kind != ParamKind::Number && p.kind != ParamKind::Boolean &&
                   p.kind != ParamKind::HandleRef;
        case Tag::Object:
            return kiln::lua::Binder::Matches(L, index, p);
        case Tag::String:
            return p.kind == ParamKind::String || p.kind == ParamKind::Bytes;
        case Tag::Integer:
        case Tag::Floating:
            if (p.kind != ParamKind::Number) return false;
            if (p.integral && a.tag == Tag::Floating) return false;  // no narrowing
            // An exact number type beats one that merely accepts the value: 5 converted as int
            // scores 1 against an int32 parameter and 0 against a double one. The inexact match
            // still fits, so an int may go to a double when nothing better exists.
            if (std::string(p.typeName) == a.number) ++score;
            return true;
        case Tag::Bool:
            return p.kind == ParamKind::Boolean;
        case Tag::Pointer:
            return false;
    }
    return false;
}

// --- calls in a protected frame ----------------------------------------------------------------

// What runs inside the protected frame: the frame's arguments are at 1..top.
struct Job {
    virtual ~Job() = default;
    virtual int Run(lua_State* L) = 0;
};

// Entry point of the protected frame. It takes the job from the closure's upvalue, runs it, and
// turns a C++ exception into a Lua error, since an exception should not travel through the C
// frames of lua_pcall. A negative result count marks the failure.
int Trampoline(lua_State* L) {
    auto* job = static_cast<Job*>(lua_touserdata(L, lua_upvalueindex(1)));
    int results = -1;
    {
        // The inner block ends this string's life before lua_error, which may leave by longjmp and
        // skip destructors. Its text is already on the Lua stack by then.
        std::string error;
        try {
            results = job->Run(L);
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "unknown C++ exception";
        }
        if (results < 0) lua_pushlstring(L, error.data(), error.size());
    }
    if (results < 0) return lua_error(L);
    return results;
}

// Runs `job` over the `count` values at the top of the stack; its results replace them. A
// failure throws GatewayError with the error text.
int Protected(lua_State* L, Job& job, int count) {
    // The depth below the arguments. With 6 values on the stack and count 2, base is 4; the
    // closure is inserted at 5, the arguments move to 6 and 7, and the results later start at 5.
    const int base = lua_gettop(L) - count;
    // A bare pointer is enough: the job belongs to the caller's frame, and lua_pcall is finished
    // with it before this function returns.
    lua_pushlightuserdata(L, &job);
    lua_pushcclosure(L, Trampoline, 1);
    lua_insert(L, base + 1);
    if (lua_pcall(L, count, LUA_MULTRET, 0) != 0) {
        // The message is copied before lua_settop drops it from the stack. An error value that is
        // not text, such as a table, gets the general wording.
        std::string error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "error in a shell member";
        lua_settop(L, base);
        throw GatewayError(error);
    }
    return lua_gettop(L) - base;
}

struct OverloadJob : Job {
    const Overload* overload = nullptr;
    // Stays null for a form that is not called on a target.
    void* object = nullptr;
    int Run(lua_State* L) override { return overload->invoke(L, *overload, object); }
};

// --- lookup -----------------------------------------------------------------------------------

const kiln::lua::Registry& RegistryOf(lua_State* L) {
    const kiln::lua::Registry* registry = kiln::lua::Registry::FromState(L);
    if (!registry) throw GatewayError("no classes are registered in this VM");
    return *registry;
}

const ClassInfo& ClassNamed(lua_State* L, const std::string& name) {
    const ClassInfo* cls = RegistryOf(L).Find(name);
    if (!cls) throw GatewayError("class not found: " + name);
    return *cls;
}

// The class of the handle at `index`.
const ClassInfo& ClassOf(lua_State* L, int index, const std::string& member) {
    kiln::lua::HandleBox* box = kiln::lua::HandleBox::From(L, index);
    if (!box) {
        if (lua_isnil(L, index))
            throw GatewayError("attempt to index " + member + " on a nil value");
        throw GatewayError("not an object of the shell: " + Describe(L, index));
    }
    // The class is read from the handle. Whether an object is still behind it is checked later, by
    // Binder::ObjectAt, when a member needs one.
    return *box->cls;
}

bool Visible(const MemberInfo& m, std::int32_t flags) {
    return (m.isPublic ? (flags & LuaCallShellUtil::Public)
                       : (flags & LuaCallShellUtil::NonPublic)) != 0;
}

// Static and Instance are separate bits: with both set either sort passes, with neither set
// nothing does.
bool StaticAllowed(bool isStatic, std::int32_t flags) {
    return (isStatic ? (flags & LuaCallShellUtil::Static) : (flags & LuaCallShellUtil::Instance)) !=
           0;
}

// The visible member of that name and kind in the class or its bases (the nearest wins).
const MemberInfo* FindMember(const ClassInfo& cls, const std::string& name, bool variable,
                             std::int32_t flags) {
    // A member of the right name that the flags hide, or that is of the other kind, does not end
    // the search, so a base class can still supply the match.
    for (const ClassInfo* c = &cls; c; c = c->base)
        for (const auto& m : c->members) {
            if (m->name != name || !Visible(*m, flags)) continue;
            if (variable ? (m->variable != nullptr)
                         : (m->kind == MemberKind::Method && m->overloads))
                return m.get();
        }
    return nullptr;
}

// The argument lists at `types` and `values`: converts each pair (the shorter list counts) and
// pushes the converted values; returns how they match.
std::vector<Arg> ConvertArguments(lua_State* L, int types, int values) {
    if (lua_type(L, types) != LUA_TTABLE || lua_type(L, values) != LUA_TTABLE)
        throw GatewayError("the argument lists must be arrays (type names and values)");
    const int names = static_cast<int>(lua_objlen(L, types));
    // Values may hold nils: their length is "n" when given, else the largest index.
    int count = 0;
    lua_getfield(L, values, "n");
    if (lua_type(L, -1) == LUA_TNUMBER) {
        count = static_cast<int>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    } else {
        lua_pop(L, 1);
        lua_pushnil(L);
        while (lua_next(L, values) != 0) {
            // Drops the value and keeps the key, which the next lua_next needs.
            lua_pop(L, 1);
            if (lua_type(L, -1) == LUA_TNUMBER) {
                // lua_tonumber leaves the key as it is, whereas lua_tolstring would change a
                // number key in place and upset the traversal. Keys that are not whole numbers
                // from 1 up are ignored.
                const double k = lua_tonumber(L, -1);
                if (k >= 1 && k == std::floor(k) && k > count) count = static_cast<int>(k);
            }
        }
    }
    // With the type names {"int", "string"} and values at 1 and 3 only, names is 2 and count is 3,
    // so two pairs are converted, the second from nil to the empty text.
    const int n = std::min(names, count);
    std::vector<Arg> args;
    args.reserve(n);
    for (int i = 1; i <= n; ++i) {
        lua_rawgeti(L, types, i);
        const std::string type = lua_isstring(L, -1) ? LuaText(L, -1) : std::string("null");
        lua_pop(L, 1);
        lua_rawgeti(L, values, i);
        const int value = lua_gettop(L);
        Arg a = Convert(L, type, value);
        // Takes the source out from under its converted form. The converted values thus end up
        // side by side at the top, in argument order, which is the layout Choose and CallOverload
        // compute their indexes from.
        lua_remove(L, value);
        args.push_back(a);
    }
    return args;
}

// A static form whose first parameter is the object itself (a registration's free function
// over the class): it is called on an object like an instance method.
bool TakesSelf(const Overload& o) {
    // The first parameter has to be a handle of the owning class itself. With a handle of another
    // class, or a negative ownerId, the form stays an ordinary static one.
    if (!o.isStatic || o.params.empty() || o.ownerId < 0) return false;
    const ParamType& first = o.params.front();
    return (first.kind == ParamKind::Handle || first.kind == ParamKind::HandleRef) &&
           first.classId == o.ownerId;
}

// Whether the form is called on the target object: an instance method, or, when there is a
// target, a form that takes the object first (without one it is an ordinary static form).
bool OnObject(const Overload& o, bool withTarget) {
    // Choose and CallOverload both depend on this answer and have to get the same one: it decides
    // whether the first parameter is set aside for the object or filled from the script's list.
    return !o.isStatic || (withTarget && TakesSelf(o));
}

// Among `overloads` the one the converted arguments (the top args.size() values) fit best,
// or null. `instance`: the overloads take the object first.
const Overload* Choose(lua_State* L, const std::vector<const Overload*>& overloads,
                       const std::vector<Arg>& args, bool withTarget) {
    // Stack index of the first converted value: with 8 values on the stack and 3 arguments it is
    // 6.
    const int first = lua_gettop(L) - static_cast<int>(args.size()) + 1;
    const Overload* best = nullptr;
    // Starts below the lowest real score, so a form that fits with score 0 is still taken. The
    // strict comparison below keeps the earlier form on a tie.
    int bestScore = -1;
    for (const Overload* o : overloads) {
        // The object's own parameter is not counted against the script's arguments: a form with 3
        // parameters that is called on an object needs 2 from the list.
        const std::size_t skip = OnObject(*o, withTarget) ? 1 : 0;
        if (o->variadic || o->params.size() - skip != args.size()) continue;
        int score = 0;
        bool ok = true;
        for (std::size_t i = 0; ok && i < args.size(); ++i)
            ok = Fits(L, o->params[skip + i], args[i], first + static_cast<int>(i), score);
        if (ok && score > bestScore) best = o, bestScore = score;
    }
    return best;
}

// Calls `o` with the converted arguments at the top of the stack (the object's handle at
// `objectIndex` for an instance member); its results replace them.
int CallOverload(lua_State* L, const Overload& o, int objectIndex, int count,
                 const std::string& what) {
    OverloadJob job;
    job.overload = &o;
    // An objectIndex of 0 means there is no target. Callers then have to pass a form that needs
    // none; CallByName and Create filter their forms for that.
    if (OnObject(o, objectIndex != 0)) {
        job.object = kiln::lua::Binder::ObjectAt(L, objectIndex, o.ownerId);
        if (!job.object) throw GatewayError("attempt to index " + what + " on a nil value");
        lua_pushvalue(L, objectIndex);  // the frame's first argument: the object
        // Moves the object below its arguments. With arguments at 6 and 7 it is pushed at 8 and
        // inserted at 8 - 2 = 6; count then grows by one so that Protected takes it along.
        lua_insert(L, lua_gettop(L) - count);
        ++count;
    }
    return Protected(L, job, count);
}

// Checks the exact Lua type, so a number is refused as a name, although lua_isstring would let it
// through.
std::string NameAt(lua_State* L, int index, const char* what) {
    if (lua_type(L, index) != LUA_TSTRING)
        throw GatewayError(std::string("a ") + what + " is needed");
    return LuaText(L, index);
}

// Calls a method found by name on the class (statics) or on the object at `objectIndex`.
int CallByName(lua_State* L, const ClassInfo& cls, const std::string& method, std::int32_t flags,
               int objectIndex, int types, int values, bool single) {
    const MemberInfo* m = FindMember(cls, method, false, flags);
    if (!m) throw GatewayError("method not found: " + cls.fullName + "." + method);
    std::vector<const Overload*> forms;
    for (const Overload& o : m->overloads->overloads) {
        const bool onObject = OnObject(o, objectIndex != 0);
        // With a target, a form that takes the object first counts as an instance form, so it is
        // the Instance flag that admits it, not Static.
        if (!StaticAllowed(!onObject, flags)) continue;
        if (onObject && objectIndex == 0) continue;  // no target for an instance method
        forms.push_back(&o);
    }
    if (forms.empty()) throw GatewayError("method not found: " + cls.fullName + "." + method);
    // Judged before the arguments are looked at: with `single`, two forms are an error even if
    // only one of them would fit. Without it, Choose decides by the arguments.
    if (single && forms.size() > 1)
        throw GatewayError("ambiguous method: " + cls.fullName + "." + method);
    // From here to CallOverload the stack has to stay as it is, because both steps find the
    // arguments by counting down from the top.
    const std::vector<Arg> args = ConvertArguments(L, types, values);
    const Overload* o = Choose(L, forms, args, objectIndex != 0);
    if (!o) throw GatewayError("no form of " + cls.fullName + "." + method + " fits the arguments");
    return CallOverload(L, *o, objectIndex, static_cast<int>(args.size()), method);
}

struct GetJob : Job {
    const Variable* variable = nullptr;
    void* object = nullptr;
    int Run(lua_State* L) override {
        variable->get(L, *variable, object);
        return 1;
    }
};

struct SetJob : Job {
    const Variable* variable = nullptr;
    void* object = nullptr;
    int Run(lua_State* L) override {
        // The converted value is the only argument of the protected frame, hence index 1.
        variable->set(L, *variable, object, 1);
        return 0;
    }
};

const Variable& VariableOf(const ClassInfo& cls, const std::string& name, bool isStatic) {
    const std::int32_t flags = LuaCallShellUtil::common_BindFlags;
    const MemberInfo* m = FindMember(cls, name, true, flags);
    // FindMember was asked for a variable, so m->variable is set here. A static variable asked for
    // through an object, or an instance one through a class name, is reported as not found.
    if (!m || m->variable->isStatic != isStatic || !StaticAllowed(isStatic, flags))
        throw GatewayError(std::string(isStatic ? "static" : "instance") +
                           " member not found: " + cls.fullName + "." + name);
    return *m->variable;
}

void* ObjectFor(lua_State* L, int index, const Variable& v) {
    // The index is not read for a static variable, which is why the class-name gateways can pass
    // 0.
    if (v.isStatic) return nullptr;
    void* object = kiln::lua::Binder::ObjectAt(L, index, v.ownerId);
    if (!object) throw GatewayError("attempt to index " + v.name + " on a nil value");
    return object;
}

int GetVariable(lua_State* L, const Variable& v, int objectIndex) {
    GetJob job;
    job.variable = &v;
    job.object = ObjectFor(L, objectIndex, v);
    return Protected(L, job, 0);
}

int SetVariable(lua_State* L, const Variable& v, int objectIndex, int typeIndex, int valueIndex) {
    // Refused before the object is looked up or the value converted, so a read-only variable gives
    // this message whatever value was passed.
    if (!v.set) throw GatewayError("attempt to assign read-only variable " + v.fullName);
    SetJob job;
    job.variable = &v;
    job.object = ObjectFor(L, objectIndex, v);
    const std::string type = lua_isstring(L, typeIndex) ? LuaText(L, typeIndex) : "null";
    const Arg a = Convert(L, type, valueIndex);
    int score = 0;
    // Convert has just pushed one value, so the top index is that value, and Protected hands the
    // same one to the setter. The score is not used, as there is nothing to choose between.
    if (!Fits(L, v.type, a, lua_gettop(L), score))
        throw GatewayError("invalid value for variable: " + v.fullName);
    Protected(L, job, 1);
    return 0;
}

// A parameterless "New" (constructor or static factory) of the class, or null.
const Overload* DefaultConstructor(const ClassInfo& cls) {
    const MemberInfo* m = cls.Find("New");
    if (!m || !m->overloads || !m->isPublic) return nullptr;
    // Only a form without any parameter counts; one that takes the object first has a parameter
    // and is passed over.
    for (const Overload& o : m->overloads->overloads)
        if (o.isStatic && o.params.empty()) return &o;
    return nullptr;
}

int Create(lua_State* L, const ClassInfo& cls, int types, int values) {
    const MemberInfo* m = cls.Find("New");
    if (!m || !m->overloads || !m->isPublic)
        throw GatewayError("no public constructor: " + cls.fullName);
    std::vector<const Overload*> forms;
    // Forms that take an object first are left out, since there is no object yet to call them on.
    for (const Overload& o : m->overloads->overloads)
        if (o.isStatic && !TakesSelf(o)) forms.push_back(&o);
    std::vector<Arg> args;
    // A `types` of 0 means the caller has no lists. The empty `args` then let Choose pick only a
    // form without parameters.
    if (types != 0) args = ConvertArguments(L, types, values);
    const Overload* o = Choose(L, forms, args, false);
    if (!o) throw GatewayError("no constructor of " + cls.fullName + " fits the arguments");
    const int n = CallOverload(L, *o, 0, static_cast<int>(args.size()), "New");
    // At most one result goes back to the script, however many the form returned.
    return n > 0 ? 1 : 0;
}

}  // namespace

// Takes the class name, the method name, the type names and the values, in that order. Several
// forms of one method are allowed here, and the converted arguments pick among them.
int LuaCallShellUtil::CallStatic(lua_State* L) {
    return kiln::lua::GuardedCall(L, [L] {
        const std::string cls = NameAt(L, 1, "class name");
        const std::string method = NameAt(L, 2, "method name");
        Logger::Log("LuaCallShellUtil:CallStatic() full_class_name:" + cls +
                    ",method_name:" + method);
        if (!(call_BindFlags & InvokeMethod))
            throw GatewayError("the call binding flags do not ask for a method call");
        return CallByName(L, ClassNamed(L, cls), method, call_BindFlags, 0, 3, 4, false);
    });
}

// Takes the object, the method name, the type names and the values. It uses its own fixed flags
// instead of call_BindFlags, and static methods of the class can be reached through the object as
// well. A name left with more than one form is an error.
int LuaCallShellUtil::CallMethodByInstance(lua_State* L) {
    return kiln::lua::GuardedCall(L, [L] {
        const std::string method = NameAt(L, 2, "method name");
        Logger::Log("LuaCallShellUtil:CallMethodByInstance() method_name:" + method);
        const ClassInfo& cls = ClassOf(L, 1, method);
        return CallByName(L, cls, method, Instance | Static | Public, 1, 3, 4, true);
    });
}

int LuaCallShellUtil::Invoke(lua_State* L) {
    return kiln::lua::GuardedCall(L, [L] {
        const std::string method = NameAt(L, 2, "method name");
        const ClassInfo& cls = ClassOf(L, 1, method);
        CallByName(L, cls, method, common_BindFlags, 1, 3, 4, true);
        // Results of the method may still be on the stack; returning 0 keeps them from the script.
        return 0;
    });
}

int LuaCallShellUtil::GetFieldValueByClassName(lua_State* L) {
    return kiln::lua::GuardedCall(L, [L] {
        const ClassInfo& cls = ClassNamed(L, NameAt(L, 1, "class name"));
        // The object index is 0 because VariableOf lets only a static variable through here.
        return GetVariable(L, VariableOf(cls, NameAt(L, 2, "field name"), true), 0);
    });
}

int LuaCallShellUtil::SetFieldValueByClassName(lua_State* L) {
    return kiln::lua::GuardedCall(L, [L] {
        const ClassInfo& cls = ClassNamed(L, NameAt(L, 1, "class name"));
        // The type name is at 3 and the value at 4: with "int" and the text "5", the variable is
        // given the number 5.
        return SetVariable(L, VariableOf(cls, NameAt(L, 2, "field name"), true), 0, 3, 4);
    });
}

int LuaCallShellUtil::GetFieldValueByInstance(lua_State* L) {
    return kiln::lua::GuardedCall(L, [L] {
        // Read before the handle is examined, because ClassOf puts the name into its error text
        // when the handle is nil.
        const std::string name = NameAt(L, 2, "field name");
        return GetVariable(L, VariableOf(ClassOf(L, 1, name), name, false), 1);
    });
}

int LuaCallShellUtil::SetFieldValueByInstance(lua_State* L) {
    return kiln::lua::GuardedCall(L, [L] {
        const std::string name = NameAt(L, 2, "field name");
        return SetVariable(L, VariableOf(ClassOf(L, 1, name), name, false), 1, 3, 4);
    });
}

// A property is found the same way as a field: VariableOf accepts a member that has a variable
// behind it. The property gateways therefore only forward.
int LuaCallShellUtil::GetPropertyValueByClassName(lua_State* L) {
    return GetFieldValueByClassName(L);
}

int LuaCallShellUtil::SetPropertyValueByClassName(lua_State* L) {
    return SetFieldValueByClassName(L);
}

int LuaCallShellUtil::GetPropertyValueByInstance(lua_State* L) {
    return GetFieldValueByInstance(L);
}

int LuaCallShellUtil::SetPropertyValueByInstance(lua_State* L) {
    return SetFieldValueByInstance(L);
}

int LuaCallShellUtil::CreateInstance(lua_State* L) {
    return kiln::lua::GuardedCall(L, [L] {
        const std::string name = NameAt(L, 1, "class name");
        const ClassInfo* cls = RegistryOf(L).Find(name);
        // Only the shell's own classes: a standard-library class gives null here.
        if (!cls || cls->standardLibrary) {
            lua_pushnil(L);
            return 1;
        }
        if (!DefaultConstructor(*cls))
            throw GatewayError("no public parameterless constructor: " + cls->fullName);
        return Create(L, *cls, 0, 0);
    });
}

// Does not test standardLibrary, so a class that CreateInstance answers with nil can be created
// here if it has a public parameterless constructor.
int LuaCallShellUtil::CreateInstance2(lua_State* L) {
    return kiln::lua::GuardedCall(L, [L] {
        const ClassInfo& cls = ClassNamed(L, NameAt(L, 1, "class name"));
        if (!DefaultConstructor(cls))
            throw GatewayError("no public parameterless constructor: " + cls.fullName);
        return Create(L, cls, 0, 0);
    });
}

int LuaCallShellUtil::CreateInstanceWithParameter(lua_State* L) {
    return kiln::lua::GuardedCall(L, [L] {
        const ClassInfo& cls = ClassNamed(L, NameAt(L, 1, "class name"));
        // The lists are at 2 and 3, one place earlier than in the gateways that also take a method
        // name. No parameterless constructor is required on this path.
        return Create(L, cls, 2, 3);
    });
}

int LuaCallShellUtil::GetObjectArray(lua_State* L) {
    return kiln::lua::GuardedCall(L, [L] {
        const std::vector<Arg> args = ConvertArguments(L, 1, 2);
        const int n = static_cast<int>(args.size());
        // Index of the first converted value, taken before the table is pushed above them. The
        // loop copies the values into the table, and only the table is returned.
        const int first = lua_gettop(L) - n + 1;
        lua_createtable(L, n, 1);
        for (int i = 1; i <= n; ++i) {
            lua_pushvalue(L, first + i - 1);
            lua_rawseti(L, -2, i);
        }
        // The length is stored because converted values may be nil: for 5 and nil it is 2.
        // ConvertArguments reads it back when such a table is passed on as a list of values.
        lua_pushnumber(L, n);
        lua_setfield(L, -2, "n");
        return 1;
    });
}

int LuaCallShellUtil::GetObjectValueByParameterType(lua_State* L) {
    return kiln::lua::GuardedCall(L, [L] {
        const std::string type = lua_isstring(L, 1) ? LuaText(L, 1) : "null";
        // The one value Convert pushes is the result. Its Arg record is dropped, as there is no
        // parameter to match it against.
        Convert(L, type, 2);
        return 1;
    });
}

int LuaCallShellUtil::GetType(lua_State* L) {
    return kiln::lua::GuardedCall(L, [L] {
        kiln::lua::HandleBox* self = kiln::lua::HandleBox::From(L, 1);
        // A handle whose Object() is null matches neither form below and ends in the error.
        const bool onInstance = self && self->Object();
        if (onInstance && lua_gettop(L) == 1) {
            kiln::lua::Stack<ShellType*>::Push(L, ShellType::OfClass(*self->cls));
            return 1;
        }
        // With a type name as second argument the object serves only as the receiver; the result
        // depends on the name alone, and an unknown name gives the void type.
        if (onInstance && lua_gettop(L) == 2 && lua_type(L, 2) == LUA_TSTRING) {
            kiln::lua::Stack<ShellType*>::Push(L, ShellType::Named(LuaText(L, 2)));
            return 1;
        }
        throw GatewayError(
            "invalid arguments to method: Assets.Scripts.Basic.LuaCallShellUtil.GetType");
    });
}

}  // namespace Assets::Scripts::Basic
