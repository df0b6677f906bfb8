// The scripts' "pb" module: a message encoded in Lua is read by the protocol-buffer library in
// C++ with its own reflection, and a message the library writes is decoded in Lua.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>

#include <memory>
#include <string>

#include "luavm/Lua.h"
#include "support/DescriptorProtos.h"

namespace {

using kiln::test::AddField;

namespace gpb = google::protobuf;
using FDP = gpb::FieldDescriptorProto;

// kiln.test.Role: every kind of field the scripts use, in one proto3 file.
gpb::FileDescriptorProto RoleFile() {
    // The schema is built in memory and used twice: the C++ pool builds it directly, and the Lua
    // module loads it in serialized form. Both sides therefore agree on names and field numbers,
    // and a new field has to be added only here.
    gpb::FileDescriptorProto file;
    file.set_name("role.proto");
    file.set_package("kiln.test");
    file.set_syntax("proto3");
    auto* kind = file.add_enum_type();
    kind->set_name("Kind");
    auto* none = kind->add_value();
    none->set_name("NONE");
    // proto3 requires the first enum value to be zero; it is also the default of an absent field.
    none->set_number(0);
    auto* hero = kind->add_value();
    hero->set_name("HERO");
    hero->set_number(1);
    auto* item = file.add_message_type();
    item->set_name("Item");
    AddField(item, "id", 1, FDP::TYPE_INT32);
    AddField(item, "name", 2, FDP::TYPE_STRING);
    auto* role = file.add_message_type();
    role->set_name("Role");
    AddField(role, "uid", 1, FDP::TYPE_INT64);
    AddField(role, "name", 2, FDP::TYPE_STRING);
    AddField(role, "face", 3, FDP::TYPE_BYTES);
    AddField(role, "hp", 4, FDP::TYPE_DOUBLE);
    AddField(role, "speed", 5, FDP::TYPE_FLOAT);
    AddField(role, "online", 6, FDP::TYPE_BOOL);
    // The leading dot marks a fully qualified type name, which is resolved from the root and not
    // relative to `Role`.
    AddField(role, "kind", 7, FDP::TYPE_ENUM, FDP::LABEL_OPTIONAL, ".kiln.test.Kind");
    AddField(role, "weapon", 8, FDP::TYPE_MESSAGE, FDP::LABEL_OPTIONAL, ".kiln.test.Item");
    AddField(role, "bag", 9, FDP::TYPE_MESSAGE, FDP::LABEL_REPEATED, ".kiln.test.Item");
    AddField(role, "scores", 10, FDP::TYPE_UINT32, FDP::LABEL_REPEATED);
    // A map field is, on the wire, a repeated message with `key` as field 1 and `value` as field
    // 2. The pool accepts it as a map only if the nested type carries the `map_entry` option and
    // is named after the field, so `stats` needs `StatsEntry`.
    auto* entry = role->add_nested_type();
    entry->set_name("StatsEntry");
    entry->mutable_options()->set_map_entry(true);
    AddField(entry, "key", 1, FDP::TYPE_STRING);
    AddField(entry, "value", 2, FDP::TYPE_INT32);
    AddField(role, "stats", 11, FDP::TYPE_MESSAGE, FDP::LABEL_REPEATED,
             ".kiln.test.Role.StatsEntry");
    // `sint32` uses zigzag coding, where -3 is written as 5, so it takes another path through an
    // encoder than `int32` does.
    AddField(role, "delta", 12, FDP::TYPE_SINT32);
    return file;
}

std::string DescriptorSet() {
    // `pb.load` takes a descriptor set, not a single file, so the one file is wrapped in a set.
    gpb::FileDescriptorSet set;
    *set.add_file() = RoleFile();
    return set.SerializeAsString();
}

class ProtoBufModule : public ::testing::Test {
protected:
    void SetUp() override {
        // `BuildFile` returns null for an invalid schema. The fatal assertion stops here, before
        // `role` would be looked up in a pool that lacks it.
        ASSERT_NE(pool.BuildFile(RoleFile()), nullptr);
        role = pool.FindMessageTypeByName("kiln.test.Role");
        lua.OpenLibs();
        lua.DoString("pb = require 'pb'");
        // The wrapper lets C++ pass the binary set as a string argument, so its zero bytes and
        // quotes need no escaping in script source.
        lua.DoString("function Load(set) return pb.load(set) end");
        ASSERT_TRUE(*lua.GetFunction("Load").Invoke<bool>(DescriptorSet()));
    }
    // Returns the error text up to the traceback, or an empty string if the code succeeds. Without
    // a traceback `find` gives `npos`, and `substr` then keeps the whole text.
    std::string LuaError(const std::string& code) {
        try {
            lua.DoString(code);
        } catch (const std::exception& e) {
            const std::string text = e.what();
            return text.substr(0, text.find("\nstack traceback:"));
        }
        return {};
    }

    gpb::DescriptorPool pool;
    // The factory works on the pool's descriptors, so it is declared after the pool and destroyed
    // before it. Messages created from it must be gone even earlier; the tests hold them in local
    // variables.
    gpb::DynamicMessageFactory factory{&pool};
    // Owned by `pool`; it must not be deleted.
    const gpb::Descriptor* role = nullptr;
    kiln::lua::LuaState lua;
};

TEST_F(ProtoBufModule, AMessageEncodedInLuaIsReadByTheLibrary) {
    // The values sit at the edges of what Lua can hand over: 2^53 is the end of the range in which
    // a double holds every whole number, `face` contains a zero byte, and `kind` is given by name
    // instead of number. 12.5 and 0.25 are exact in binary, so they can be compared for equality.
    lua.DoString(R"(
        function Encode()
          return pb.encode("kiln.test.Role", {
            uid = 2^53, name = "Ann", face = "\0\1\255", hp = 12.5, speed = 0.25,
            online = true, kind = "HERO", weapon = {id = 7, name = "sword"},
            bag = {{id = 1}, {id = 2, name = "potion"}}, scores = {3, 4, 5},
            stats = {str = 10, dex = -2}, delta = -3,
          })
        end
    )");
    const std::string bytes = *lua.GetFunction("Encode").Invoke<std::string>();
    std::unique_ptr<gpb::Message> m(factory.GetPrototype(role)->New());
    ASSERT_TRUE(m->ParseFromString(bytes));
    const gpb::Reflection& r = *m->GetReflection();
    auto field = [&](const char* name) { return role->FindFieldByName(name); };
    EXPECT_EQ(r.GetInt64(*m, field("uid")), 9007199254740992LL);
    EXPECT_EQ(r.GetString(*m, field("name")), "Ann");
    // The length is given because the bytes start with a zero; without it the string would end
    // before its first character.
    EXPECT_EQ(r.GetString(*m, field("face")), std::string("\0\1\xff", 3));
    EXPECT_EQ(r.GetDouble(*m, field("hp")), 12.5);
    EXPECT_EQ(r.GetFloat(*m, field("speed")), 0.25f);
    EXPECT_TRUE(r.GetBool(*m, field("online")));
    EXPECT_EQ(r.GetEnumValue(*m, field("kind")), 1);
    EXPECT_EQ(r.GetInt32(*m, field("delta")), -3);
    const gpb::Message& weapon = r.GetMessage(*m, field("weapon"));
    EXPECT_EQ(
        weapon.GetReflection()->GetString(weapon, weapon.GetDescriptor()->FindFieldByName("name")),
        "sword");
    ASSERT_EQ(r.FieldSize(*m, field("bag")), 2);
    ASSERT_EQ(r.FieldSize(*m, field("scores")), 3);
    EXPECT_EQ(r.GetRepeatedUInt32(*m, field("scores"), 2), 5u);
    // Reflection shows a map as a repeated field of entries, here one each for `str` and `dex`.
    ASSERT_EQ(r.FieldSize(*m, field("stats")), 2);
    // The library's own text of the message has every value where it belongs.
    const std::string text = m->DebugString();
    // `potion` occurs only in the second `bag` item and -2 only in the `dex` entry. Searching the
    // text avoids relying on the order of map entries, which is not fixed.
    EXPECT_NE(text.find("name: \"potion\""), std::string::npos) << text;
    EXPECT_NE(text.find("value: -2"), std::string::npos) << text;
}

TEST_F(ProtoBufModule, AMessageTheLibraryWritesIsDecodedInLua) {
    // The factory keeps the prototype; the message made by `New` belongs to the caller, hence the
    // `unique_ptr`. The pointers that `AddMessage` returns below stay owned by `m`.
    std::unique_ptr<gpb::Message> m(factory.GetPrototype(role)->New());
    const gpb::Reflection& r = *m->GetReflection();
    r.SetInt64(m.get(), role->FindFieldByName("uid"), 42);
    r.SetString(m.get(), role->FindFieldByName("name"), "Bo");
    r.SetEnumValue(m.get(), role->FindFieldByName("kind"), 1);
    r.AddUInt32(m.get(), role->FindFieldByName("scores"), 8);
    gpb::Message* item = r.AddMessage(m.get(), role->FindFieldByName("bag"));
    item->GetReflection()->SetInt32(item, item->GetDescriptor()->FindFieldByName("id"), 5);
    gpb::Message* stat = r.AddMessage(m.get(), role->FindFieldByName("stats"));
    stat->GetReflection()->SetString(stat, stat->GetDescriptor()->FindFieldByName("key"), "luck");
    stat->GetReflection()->SetInt32(stat, stat->GetDescriptor()->FindFieldByName("value"), 3);
    // Decoding gives the enum as its number, so `encode` must accept numbers as well as names for
    // the way back. The decoded table also holds defaults such as `hp = 0`, which the library does
    // not write for proto3; the bytes match only if `encode` leaves them out again. With a single
    // map entry, the order of entries cannot spoil the comparison.
    lua.DoString(R"(
        function Check(bytes)
          local t = pb.decode("kiln.test.Role", bytes)
          assert(t.uid == 42 and t.name == "Bo" and t.kind == 1)
          assert(#t.scores == 1 and t.scores[1] == 8)
          assert(#t.bag == 1 and t.bag[1].id == 5 and t.bag[1].name == "")
          assert(t.stats.luck == 3)
          -- absent: scalars at their defaults, messages nil
          assert(t.hp == 0 and t.online == false and t.face == "" and t.weapon == nil)
          -- and back again, byte for byte
          return pb.encode("kiln.test.Role", t) == bytes
        end
    )");
    EXPECT_TRUE(*lua.GetFunction("Check").Invoke<bool>(m->SerializeAsString()));
}

TEST_F(ProtoBufModule, BadInputRaisesAScriptError) {
    EXPECT_EQ(LuaError("pb.encode('kiln.test.Nope', {})"),
              "pb: unknown message type kiln.test.Nope");
    // A key the message type lacks is an error and is not dropped silently, so a misspelt field
    // name shows up at once.
    EXPECT_EQ(LuaError("pb.encode('kiln.test.Role', {nope = 1})"),
              "pb: kiln.test.Role has no field nope");
    EXPECT_EQ(LuaError("pb.encode('kiln.test.Role', {uid = 'x'})"),
              "pb: field kiln.test.Role.uid needs a number");
    EXPECT_EQ(LuaError("pb.encode('kiln.test.Role', {uid = 1.5})"),
              "pb: field kiln.test.Role.uid needs a whole number in range");
    EXPECT_EQ(LuaError("pb.encode('kiln.test.Role', {kind = 'VILLAIN'})"),
              "pb: field kiln.test.Role.kind needs a value name of its enum");
    // Lua turns the escapes into three 0xff bytes. Each has its continuation bit set, so the first
    // field tag never ends.
    EXPECT_EQ(LuaError("pb.decode('kiln.test.Role', '\\255\\255\\255')"),
              "pb.decode: the bytes are no valid kiln.test.Role");
    EXPECT_EQ(LuaError("pb.load('garbage')"), "pb.load: not a descriptor set");
    // `weapon` is a field of `Role` but not of `Item`. The message has to name the nested type,
    // which shows that the check follows the value being encoded.
    EXPECT_EQ(LuaError("pb.encode('kiln.test.Role', {bag = {{weapon = {}}}})"),
              "pb: kiln.test.Item has no field weapon");
    // `clear` forgets the loaded types in this VM; the next test loads them again in `SetUp`.
    lua.DoString(
        "assert(pb.has('kiln.test.Role')) pb.clear() assert(not pb.has('kiln.test.Role'))");
}

}  // namespace
