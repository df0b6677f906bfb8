// The scripts' "pb" module decoding peer bytes: a recursive message type with every kind of
// field (nested, repeated, map, enum), decoded in Lua and encoded back from the table.
#include <google/protobuf/descriptor.pb.h>

#include <string>

#include "fuzz/FuzzSupport.h"
#include "luavm/Lua.h"
#include "tests/support/DescriptorProtos.h"

namespace {

using kiln::test::AddField;

namespace gpb = google::protobuf;
using FDP = gpb::FieldDescriptorProto;

// Builds the message types in code and returns them as a serialized descriptor set, the binary
// form pb.load takes, so no .proto file has to be compiled or found at run time.
std::string Schema() {
    gpb::FileDescriptorSet set;
    gpb::FileDescriptorProto* file = set.add_file();
    file->set_name("fuzz.proto");
    file->set_package("fuzz");
    file->set_syntax("proto3");
    auto* e = file->add_enum_type();
    e->set_name("E");
    auto* zero = e->add_value();
    zero->set_name("ZERO");
    // proto3 requires the first value of an enum to be zero.
    zero->set_number(0);
    auto* node = file->add_message_type();
    node->set_name("Node");
    AddField(node, "i", 1, FDP::TYPE_INT32);
    AddField(node, "s", 2, FDP::TYPE_STRING);
    AddField(node, "b", 3, FDP::TYPE_BYTES);
    AddField(node, "z", 4, FDP::TYPE_SINT64);
    AddField(node, "d", 5, FDP::TYPE_DOUBLE);
    AddField(node, "f", 6, FDP::TYPE_FIXED32);
    AddField(node, "e", 7, FDP::TYPE_ENUM, FDP::LABEL_OPTIONAL, ".fuzz.E");
    // Node contains itself here and again as the map's value, so the input decides how deep the
    // decoder recurses.
    AddField(node, "kids", 8, FDP::TYPE_MESSAGE, FDP::LABEL_REPEATED, ".fuzz.Node");
    AddField(node, "u", 9, FDP::TYPE_UINT64, FDP::LABEL_REPEATED);
    // On the wire a map is a repeated nested message with key as field 1 and value as field 2. The
    // map_entry option marks it as such, and field "m" below has to name this type in full.
    auto* entry = node->add_nested_type();
    entry->set_name("MEntry");
    entry->mutable_options()->set_map_entry(true);
    AddField(entry, "key", 1, FDP::TYPE_STRING);
    AddField(entry, "value", 2, FDP::TYPE_MESSAGE, FDP::LABEL_OPTIONAL, ".fuzz.Node");
    AddField(node, "m", 10, FDP::TYPE_MESSAGE, FDP::LABEL_REPEATED, ".fuzz.Node.MEntry");
    return set.SerializeAsString();
}

struct Vm {
    kiln::lua::LuaState state;
    Vm() {
        state.OpenLibs();
        // Both pcalls keep errors from malformed bytes inside Lua, and encoding runs only on a
        // table that decode produced.
        state.DoString(R"(
            pb = require 'pb'
            function fuzz_load(set) pb.load(set) end
            function fuzz_pb(bytes)
                local ok, t = pcall(pb.decode, 'fuzz.Node', bytes)
                if ok then pcall(pb.encode, 'fuzz.Node', t) end
            end
        )");
        lua_State* L = state.L();
        lua_getglobal(L, "fuzz_load");
        const std::string schema = Schema();
        lua_pushlstring(L, schema.data(), schema.size());
        lua_call(L, 1, 0);
    }
};

lua_State* L() {
    // Built on the first call and kept for the process, so the schema is loaded once and not per
    // input.
    static Vm vm;
    return vm.state.L();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The :: is needed because the local L hides the function of the same name.
    lua_State* L = ::L();
    lua_getglobal(L, "fuzz_pb");
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    // A failed call leaves one error message on the stack; popping it keeps the shared state's
    // stack level from one input to the next.
    if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
