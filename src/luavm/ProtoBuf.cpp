/*
 * Converts between Lua tables and protocol-buffer messages whose types become known only at run
 * time. Load builds the files of a descriptor set into a descriptor pool. Encode and Decode look a
 * type up there, take a new message from the factory and walk it by reflection: Fill and Put on
 * the way in, PushMessage and PushValue on the way out. Pool and factory live in one PbState per
 * VM, held by the Lua registry and freed by __gc. Errors are C++ exceptions that travel up to the
 * GuardedCall around the module function, so a type must be loaded before it is named.
 */
#include "luavm/ProtoBuf.h"

#include "luavm/GuardedCall.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kiln::lua {
namespace {

namespace gpb = google::protobuf;
using FD = gpb::FieldDescriptor;

// Limit on the depth that Fill and PushMessage hand down. The outermost message has depth 0, so
// depth 64 still passes and 65 throws. This also ends the walk over a table that contains itself
// through a recursive message type.
constexpr int kMaxDepth = 64;
// Only the address is used: as a light userdata it is a registry key that no string and no other
// variable's address can equal.
char kStateKey;

// The types loaded into one VM, and the factory of their messages.
struct PbState {
    // The pool must stay declared before the factory. Members are destroyed in reverse order, so
    // the factory and its prototypes go while the descriptors they refer to still exist.
    gpb::DescriptorPool pool;
    std::unique_ptr<gpb::DynamicMessageFactory> factory =
        std::make_unique<gpb::DynamicMessageFactory>(&pool);
};

struct Collector : gpb::DescriptorPool::ErrorCollector {
    std::string text;
    void AddError(const std::string& file, const std::string& element, const gpb::Message*,
                  ErrorLocation, const std::string& message) override {
        // Keeps the first error and drops the later ones, so the text names the place where the
        // build first failed.
        if (text.empty()) text = file + ": " + element + ": " + message;
    }
};

int StateGc(lua_State* L) {
    auto** state = static_cast<PbState**>(lua_touserdata(L, 1));
    // Lua frees the userdata block itself but knows nothing of the object its pointer leads to, so
    // that has to be deleted here.
    delete *state;
    *state = nullptr;
    return 0;
}

// This VM's state (made on first use; freed with the VM).
PbState& StateOf(lua_State* L) {
    lua_pushlightuserdata(L, &kStateKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    // Before the first use the registry gives nil, for which lua_touserdata returns null, and a
    // state is made below.
    if (auto** existing = static_cast<PbState**>(lua_touserdata(L, -1))) {
        lua_pop(L, 1);
        return **existing;
    }
    lua_pop(L, 1);
    // The block holds a pointer and not the state itself. That lets Clear put a new state in place
    // while the block, its metatable and the registry entry stay as they are.
    auto** box = static_cast<PbState**>(lua_newuserdata(L, sizeof(PbState*)));
    *box = new PbState();
    lua_newtable(L);
    lua_pushcfunction(L, StateGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, &kStateKey);
    // lua_rawset wants the key below the value, so the key moves under the userdata. The registry
    // entry then keeps the userdata from being collected while the VM runs.
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return **box;
}

// The descriptor belongs to the pool, so the reference holds only until Clear replaces the state.
const gpb::Descriptor& TypeNamed(PbState& state, const std::string& name) {
    const gpb::Descriptor* d = state.pool.FindMessageTypeByName(name);
    if (!d) throw std::runtime_error("pb: unknown message type " + name);
    return *d;
}

// The value must already be known to be a string: for a table or nil the pointer would be null,
// and a number would be turned into a string in place. The length comes from Lua, so bytes after
// an embedded zero are kept.
std::string StringAt(lua_State* L, int index) {
    size_t n = 0;
    const char* s = lua_tolstring(L, index, &n);
    return std::string(s, n);
}

// --- Lua table to message -------------------------------------------------------------------

[[noreturn]] void Bad(const FD& f, const char* want) {
    throw std::runtime_error("pb: field " + f.full_name() + " needs " + want);
}

// The type is tested first because lua_tonumber alone would also accept a numeric string such as
// "5".
double Number(lua_State* L, int index, const FD& f) {
    if (lua_type(L, index) != LUA_TNUMBER) Bad(f, "a number");
    return lua_tonumber(L, index);
}

// Converts only when the cast is exact and defined. For int32 the limit is 2^31, so 2147483647
// passes and 2147483648 is refused, as are 1.5 and, for unsigned types, -1. NaN fails because it
// differs from its own floor, and the infinities fail the range tests.
template <class T>
T Whole(lua_State* L, int index, const FD& f) {
    const double d = Number(L, index, f);
    // T's maximum rounds up to 2^digits as a double, so the upper bound is exclusive there.
    if (d != std::floor(d) || d < static_cast<double>(std::numeric_limits<T>::lowest()) ||
        d >= std::ldexp(1.0, std::numeric_limits<T>::digits))
        Bad(f, "a whole number in range");
    return static_cast<T>(d);
}

// A string is looked up among the enum's value names. Anything else must be a whole number that
// fits an int32; it is not compared with the declared values here.
int EnumValue(lua_State* L, int index, const FD& f) {
    if (lua_type(L, index) == LUA_TSTRING) {
        const gpb::EnumValueDescriptor* v = f.enum_type()->FindValueByName(StringAt(L, index));
        if (!v) Bad(f, "a value name of its enum");
        return v->number();
    }
    return Whole<std::int32_t>(L, index, f);
}

void Fill(lua_State* L, int table, gpb::Message& message, int depth);

// Sets (or adds, for a repeated field) the value at `index`.
void Put(lua_State* L, int index, gpb::Message& m, const FD& f, bool add, int depth) {
    // Reflection treats a Set on a repeated field, or an Add on a singular one, as a fatal usage
    // error, so `add` must agree with the field. Fill passes true for array elements and false for
    // single fields and for the key and value of a map entry.
    const gpb::Reflection& r = *m.GetReflection();
    switch (f.cpp_type()) {
        case FD::CPPTYPE_INT32: {
            auto v = Whole<std::int32_t>(L, index, f);
            add ? r.AddInt32(&m, &f, v) : r.SetInt32(&m, &f, v);
            break;
        }
        case FD::CPPTYPE_INT64: {
            auto v = Whole<std::int64_t>(L, index, f);
            add ? r.AddInt64(&m, &f, v) : r.SetInt64(&m, &f, v);
            break;
        }
        case FD::CPPTYPE_UINT32: {
            auto v = Whole<std::uint32_t>(L, index, f);
            add ? r.AddUInt32(&m, &f, v) : r.SetUInt32(&m, &f, v);
            break;
        }
        case FD::CPPTYPE_UINT64: {
            auto v = Whole<std::uint64_t>(L, index, f);
            add ? r.AddUInt64(&m, &f, v) : r.SetUInt64(&m, &f, v);
            break;
        }
        case FD::CPPTYPE_DOUBLE: {
            double v = Number(L, index, f);
            add ? r.AddDouble(&m, &f, v) : r.SetDouble(&m, &f, v);
            break;
        }
        // Narrowing rounds to the nearest float, so 0.1 comes back from a decode as about
        // 0.100000001.
        case FD::CPPTYPE_FLOAT: {
            auto v = static_cast<float>(Number(L, index, f));
            add ? r.AddFloat(&m, &f, v) : r.SetFloat(&m, &f, v);
            break;
        }
        case FD::CPPTYPE_BOOL: {
            if (lua_type(L, index) != LUA_TBOOLEAN) Bad(f, "a boolean");
            bool v = lua_toboolean(L, index) != 0;
            add ? r.AddBool(&m, &f, v) : r.SetBool(&m, &f, v);
            break;
        }
        // This C++ type covers both string and bytes fields.
        case FD::CPPTYPE_STRING: {
            if (lua_type(L, index) != LUA_TSTRING) Bad(f, "a string");
            std::string v = StringAt(L, index);
            add ? r.AddString(&m, &f, std::move(v)) : r.SetString(&m, &f, std::move(v));
            break;
        }
        case FD::CPPTYPE_ENUM: {
            int v = EnumValue(L, index, f);
            add ? r.AddEnumValue(&m, &f, v) : r.SetEnumValue(&m, &f, v);
            break;
        }
        // MutableMessage marks the field as present even if the table is empty, so `{}` encodes a
        // present, empty message. The submessage belongs to `m`, and nothing here has to free it.
        case FD::CPPTYPE_MESSAGE: {
            if (lua_type(L, index) != LUA_TTABLE) Bad(f, "a table");
            gpb::Message* sub = add ? r.AddMessage(&m, &f) : r.MutableMessage(&m, &f);
            Fill(L, index, *sub, depth + 1);
            break;
        }
    }
}

void Fill(lua_State* L, int table, gpb::Message& message, int depth) {
    if (depth > kMaxDepth) throw std::runtime_error("pb: messages nested too deep");
    // The pushes below would shift what a negative index refers to. With five values on the stack,
    // -1 becomes 5; map values that are messages arrive here as -1.
    table = table < 0 ? lua_gettop(L) + table + 1 : table;
    const gpb::Descriptor& d = *message.GetDescriptor();
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        // Besides refusing array entries, this test protects the loop: reading a number key as a
        // string would convert it in place, and lua_next could no longer find its position.
        if (lua_type(L, -2) != LUA_TSTRING)
            throw std::runtime_error("pb: " + d.full_name() + " has only named fields");
        const std::string key = StringAt(L, -2);
        const FD* f = d.FindFieldByName(key);
        if (!f) throw std::runtime_error("pb: " + d.full_name() + " has no field " + key);
        const int value = lua_gettop(L);
        // Map fields also report themselves as repeated, so they have to be tested before
        // is_repeated.
        if (f->is_map()) {
            if (lua_type(L, value) != LUA_TTABLE) Bad(*f, "a table");
            const FD& k = *f->message_type()->map_key();
            const FD& v = *f->message_type()->map_value();
            lua_pushnil(L);
            while (lua_next(L, value) != 0) {
                // On the wire a map is a repeated field of small entry messages, so each Lua pair
                // becomes one entry with a key field and a value field.
                gpb::Message* entry = message.GetReflection()->AddMessage(&message, f);
                Put(L, -2, *entry, k, false, depth + 1);
                Put(L, -1, *entry, v, false, depth + 1);
                lua_pop(L, 1);
            }
        } else if (f->is_repeated()) {
            // Elements 1 to the length are read, and other keys of the table are ignored. A nil
            // inside that range fits no field type, so Put throws for it instead of closing the
            // gap.
            if (lua_type(L, value) != LUA_TTABLE) Bad(*f, "an array");
            const int n = static_cast<int>(lua_objlen(L, value));
            for (int i = 1; i <= n; ++i) {
                lua_rawgeti(L, value, i);
                Put(L, lua_gettop(L), message, *f, true, depth);
                lua_pop(L, 1);
            }
        } else {
            Put(L, value, message, *f, false, depth);
        }
        // Drops the value and leaves the key, from which lua_next goes on.
        lua_pop(L, 1);
    }
}

// --- message to Lua table -------------------------------------------------------------------

void PushMessage(lua_State* L, const gpb::Message& m, int depth);

void PushValue(lua_State* L, const gpb::Message& m, const FD& f, int i, int depth) {
    const gpb::Reflection& r = *m.GetReflection();
    // An index of 0 or more reads that element of a repeated field; -1 reads a singular one. The
    // repeated and singular getters are not interchangeable, so callers must pass the right form.
    const bool rep = i >= 0;
    switch (f.cpp_type()) {
        case FD::CPPTYPE_INT32:
            lua_pushnumber(L, rep ? r.GetRepeatedInt32(m, &f, i) : r.GetInt32(m, &f));
            break;
        // A double has 53 bits of precision, so 2^53 + 1 arrives in Lua as 2^53.
        case FD::CPPTYPE_INT64:
            lua_pushnumber(
                L, static_cast<double>(rep ? r.GetRepeatedInt64(m, &f, i) : r.GetInt64(m, &f)));
            break;
        case FD::CPPTYPE_UINT32:
            lua_pushnumber(L, rep ? r.GetRepeatedUInt32(m, &f, i) : r.GetUInt32(m, &f));
            break;
        case FD::CPPTYPE_UINT64:
            lua_pushnumber(
                L, static_cast<double>(rep ? r.GetRepeatedUInt64(m, &f, i) : r.GetUInt64(m, &f)));
            break;
        case FD::CPPTYPE_DOUBLE:
            lua_pushnumber(L, rep ? r.GetRepeatedDouble(m, &f, i) : r.GetDouble(m, &f));
            break;
        case FD::CPPTYPE_FLOAT:
            lua_pushnumber(L, rep ? r.GetRepeatedFloat(m, &f, i) : r.GetFloat(m, &f));
            break;
        case FD::CPPTYPE_BOOL:
            lua_pushboolean(L, rep ? r.GetRepeatedBool(m, &f, i) : r.GetBool(m, &f));
            break;
        case FD::CPPTYPE_STRING: {
            // The getter may return a reference into the message or fill `scratch` and return
            // that. Lua copies the bytes in lua_pushlstring, before `scratch` goes out of scope.
            std::string scratch;
            const std::string& s = rep ? r.GetRepeatedStringReference(m, &f, i, &scratch)
                                       : r.GetStringReference(m, &f, &scratch);
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case FD::CPPTYPE_ENUM:
            lua_pushnumber(L, rep ? r.GetRepeatedEnumValue(m, &f, i) : r.GetEnumValue(m, &f));
            break;
        case FD::CPPTYPE_MESSAGE:
            PushMessage(L, rep ? r.GetRepeatedMessage(m, &f, i) : r.GetMessage(m, &f), depth + 1);
            break;
    }
}

void PushMessage(lua_State* L, const gpb::Message& m, int depth) {
    if (depth > kMaxDepth) throw std::runtime_error("pb: messages nested too deep");
    // Each nesting level leaves its unfinished tables on the stack while the next one runs, so
    // every call reserves its own slots.
    luaL_checkstack(L, 8, "pb: message too deep");
    const gpb::Descriptor& d = *m.GetDescriptor();
    const gpb::Reflection& r = *m.GetReflection();
    lua_createtable(L, 0, d.field_count());
    for (int k = 0; k < d.field_count(); ++k) {
        const FD& f = *d.field(k);
        if (f.is_map()) {
            lua_newtable(L);
            const int n = r.FieldSize(m, &f);
            for (int i = 0; i < n; ++i) {
                const gpb::Message& entry = r.GetRepeatedMessage(m, &f, i);
                const gpb::Descriptor& e = *entry.GetDescriptor();
                // Key and value are singular fields of the entry, hence -1. They end up above the
                // map's table, which is why lua_rawset finds it at -3.
                PushValue(L, entry, *e.map_key(), -1, depth);
                PushValue(L, entry, *e.map_value(), -1, depth);
                lua_rawset(L, -3);
            }
        } else if (f.is_repeated()) {
            const int n = r.FieldSize(m, &f);
            lua_createtable(L, n, 0);
            for (int i = 0; i < n; ++i) {
                PushValue(L, m, f, i, depth);
                // Reflection counts elements from 0 and Lua arrays from 1.
                lua_rawseti(L, -2, i + 1);
            }
        } else if (f.cpp_type() == FD::CPPTYPE_MESSAGE && !r.HasField(m, &f)) {
            // The key stays nil for an absent message. Reading it anyway would give the type's
            // default instance, and for a type that contains itself the walk would go down until
            // the depth limit threw.
            continue;
        } else {
            PushValue(L, m, f, -1, depth);
        }
        lua_setfield(L, -2, f.name().c_str());
    }
}

// --- the module's functions -----------------------------------------------------------------

std::string Argument(lua_State* L, int index, const char* what) {
    // Numbers are refused too, although Lua would convert them to strings.
    if (lua_type(L, index) != LUA_TSTRING)
        throw std::runtime_error(std::string("pb: ") + what + " expected");
    return StringAt(L, index);
}

int Load(lua_State* L) {
    return GuardedCall(L, [L] {
        const std::string bytes = Argument(L, 1, "a descriptor set (string)");
        gpb::FileDescriptorSet set;
        if (!set.ParseFromString(bytes)) throw std::runtime_error("pb.load: not a descriptor set");
        PbState& state = StateOf(L);
        // Files in any order within the set: each pass builds those whose imports are there.
        std::vector<const gpb::FileDescriptorProto*> pending;
        // The pointers refer into `set`, which therefore has to outlive the loop.
        for (const auto& file : set.file()) pending.push_back(&file);
        while (!pending.empty()) {
            std::vector<const gpb::FileDescriptorProto*> waiting;
            Collector errors;
            for (const auto* file : pending) {
                bool ready = true;
                // A file built earlier in the same pass already counts, so a set in dependency
                // order needs one pass. With A importing B and the order A, B, the first pass
                // builds B and the second A.
                for (const auto& dep : file->dependency())
                    if (!state.pool.FindFileByName(dep)) ready = false;
                if (!ready) {
                    waiting.push_back(file);
                    continue;
                }
                if (!state.pool.BuildFileCollectingErrors(*file, &errors))
                    throw std::runtime_error("pb.load: " + errors.text);
            }
            // A pass that built nothing would repeat forever: the remaining files import one
            // another or something absent from both the set and the pool.
            if (waiting.size() == pending.size())
                throw std::runtime_error("pb.load: " + waiting.front()->name() +
                                         " imports a file that is not loaded");
            pending.swap(waiting);
        }
        lua_pushboolean(L, 1);
        return 1;
    });
}

int Encode(lua_State* L) {
    return GuardedCall(L, [L] {
        const std::string type = Argument(L, 1, "a message type name");
        if (lua_type(L, 2) != LUA_TTABLE) throw std::runtime_error("pb.encode: a table expected");
        PbState& state = StateOf(L);
        // The prototype stays with the factory, while New gives a separate message that this call
        // owns and frees before it returns.
        std::unique_ptr<gpb::Message> message(
            state.factory->GetPrototype(&TypeNamed(state, type))->New());
        Fill(L, 2, *message, 0);
        std::string bytes;
        // Fill does not notice fields that were left out, so missing required fields show up only
        // here.
        if (!message->SerializeToString(&bytes))
            throw std::runtime_error("pb.encode: " + type + " is missing required fields");
        lua_pushlstring(L, bytes.data(), bytes.size());
        return 1;
    });
}

int Decode(lua_State* L) {
    return GuardedCall(L, [L] {
        const std::string type = Argument(L, 1, "a message type name");
        const std::string bytes = Argument(L, 2, "message bytes (string)");
        PbState& state = StateOf(L);
        std::unique_ptr<gpb::Message> message(
            state.factory->GetPrototype(&TypeNamed(state, type))->New());
        if (!message->ParseFromString(bytes))
            throw std::runtime_error("pb.decode: the bytes are no valid " + type);
        PushMessage(L, *message, 0);
        return 1;
    });
}

int Has(lua_State* L) {
    return GuardedCall(L, [L] {
        const std::string type = Argument(L, 1, "a message type name");
        // StateOf creates the state if this is the VM's first use of the module, so the answer is
        // then false.
        lua_pushboolean(L, StateOf(L).pool.FindMessageTypeByName(type) != nullptr);
        return 1;
    });
}

int Clear(lua_State* L) {
    lua_pushlightuserdata(L, &kStateKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (auto** state = static_cast<PbState**>(lua_touserdata(L, -1))) {
        // Replaces the state inside the existing block, whose __gc will free the new one. In a VM
        // that has no state yet there is nothing to forget, and the call does nothing.
        delete *state;
        *state = new PbState();
    }
    lua_pop(L, 1);
    return 0;
}

}  // namespace

int ProtoBuf::Open(lua_State* L) {
    static const luaL_Reg functions[] = {{"load", Load}, {"encode", Encode}, {"decode", Decode},
                                         {"has", Has},   {"clear", Clear},   {nullptr, nullptr}};
    lua_newtable(L);
    // With a null library name luaL_register fills the table on top of the stack and creates no
    // global, so the caller decides where the module goes.
    luaL_register(L, nullptr, functions);
    return 1;
}

}  // namespace kiln::lua
