// The scripts' reflection gateway (Assets.Scripts.Basic.LuaCallShellUtil): calls, reads, writes
// and creations by name with typed argument lists, over a probe class with a form for every
// argument type, and over the shell's own classes without a Lua table in a VM prepared the way
// the Lua client prepares it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/SceneObject.h"
#include "luabridge/LuaCallShellUtil.h"
#include "luabridge/LuaClientTovi.h"
#include "luabridge/StringBuilder.h"
#include "luavm/Lua.h"
#include "net/SocketManager.h"
#include "net/TcpGameClient.h"
#include "support/CapturedLog.h"
#include "support/ScriptVm.h"
#include "support/WiredShell.h"

namespace {

using Assets::Scripts::Basic::LuaCallShellUtil;

// Renders a value as "kind:value", the text by which a test sees which "Take" form ran and what it
// received.
template <class T>
std::string Text(const char* kind, T v) {
    std::ostringstream out;
    // A stream prints one-byte integers as characters, so they are widened to int first: the uint8
    // value 255 gives "uint8:255", not a raw byte.
    if constexpr (sizeof(T) == 1 && std::is_integral_v<T>)
        out << kind << ":" << static_cast<int>(v);
    else
        out << kind << ":" << v;
    return out.str();
}

// A class with one form of "Take" per argument type, variables of each access and a non-public
// method; its "Take" form names the parameter type it got.
struct Probe {
    // Static, so it outlives a single test; TearDown sets it back to 0, which the error cases rely
    // on when they check that nothing was written.
    static inline int counter = 0;
    std::string name = "probe";
    const int fixed = 9;
    double scale = 1;
    double GetScale() const { return scale; }
    void SetScale(double v) { scale = v; }
    std::string Hello(const std::string& who) const { return name + " greets " + who; }
    static std::string Fail() { throw std::runtime_error("probe failed on purpose"); }
    std::string Secret() const { return "secret of " + name; }

    static void Register(kiln::lua::Registry& r) {
        // The unary plus turns a captureless lambda into a plain function pointer, so the "Take"
        // forms have no implicit object and are reached with CallStatic; even the Probe* form gets
        // its object as an ordinary argument. With reflectOnly() the class gets no Lua table.
        kiln::lua::Class<Probe>(r, "Test.Probe")
            .reflectOnly()
            .ctor<>()
            .func(
                "Take", +[](std::int16_t v) { return Text("int16", v); })
            .func(
                "Take", +[](std::int32_t v) { return Text("int32", v); })
            .func(
                "Take", +[](std::int64_t v) { return Text("int64", v); })
            .func(
                "Take", +[](std::uint16_t v) { return Text("uint16", v); })
            .func(
                "Take", +[](std::uint32_t v) { return Text("uint32", v); })
            .func(
                "Take", +[](std::uint64_t v) { return Text("uint64", v); })
            .func(
                "Take", +[](std::int8_t v) { return Text("int8", v); })
            .func(
                "Take", +[](std::uint8_t v) { return Text("uint8", v); })
            .func(
                "Take", +[](double v) { return Text("double", v); })
            .func(
                "Take", +[](float v) { return Text("float", v); })
            .func(
                "Take", +[](bool v) { return std::string(v ? "bool:true" : "bool:false"); })
            .func(
                "Take", +[](const std::string& v) { return "string:" + v; })
            .func(
                "Take", +[](Probe* p) { return "probe:" + (p ? p->name : std::string("nil")); })
            .func(
                "Take2", +[](int a, const std::string& b) { return Text("int32", a) + "," + b; })
            .func("Fail", &Probe::Fail)
            .func("Hello", &Probe::Hello)
            .var("counter", &Probe::counter)
            .var("name", &Probe::name)
            .var("fixed", &Probe::fixed)
            .prop("Scale", &Probe::GetScale, &Probe::SetScale)
            .nonPublic()
            .func("_Secret", &Probe::Secret);
    }
};

// Gives each test a registry and VM of its own with the gateway, a string builder and the probe
// bound by hand, without the shell around them.
class Gateway : public ::testing::Test {
protected:
    // The registry is filled before Bind gets it, and the chunk comes last because it needs the
    // gateway's table and Test.Probe. U and probe are globals so that later chunks still see them.
    void SetUp() override {
        LuaCallShellUtil::RegisterLua(registry);
        Std::StringBuilder::RegisterLua(registry);
        Probe::Register(registry);
        vm.Bind(registry);
        vm.DoString(R"(
            U = Assets.Scripts.Basic.LuaCallShellUtil
            probe = U.CreateInstance("Test.Probe")
        )");
        m_flags[0] = LuaCallShellUtil::common_BindFlags;
        m_flags[1] = LuaCallShellUtil::call_BindFlags;
    }
    void TearDown() override {
        // Scripts can assign these statics. Without the restore, a test that leaves
        // common_BindFlags at 0 would make by-name lookups fail in later tests of the same
        // process.
        LuaCallShellUtil::common_BindFlags = m_flags[0];
        LuaCallShellUtil::call_BindFlags = m_flags[1];
        Probe::counter = 0;
    }
    // The chunk's error message without the traceback ("" when it ran).
    std::string ErrorOf(const std::string& code) {
        const std::string text = kiln::test::ChunkError(vm, code);
        // With no traceback in the text, find gives npos and substr keeps the whole text, so an
        // empty result stays empty.
        return text.substr(0, text.find("\nstack traceback:"));
    }
    // Evaluates an expression to text; tostring lets numbers, booleans and nil be compared as text
    // too (nil gives "nil"). A failure comes back as "error: " plus its message, so a table of
    // cases can hold both outcomes in one column.
    std::string Eval(const std::string& expression) {
        const std::string error = ErrorOf("result = tostring(" + expression + ")");
        if (!error.empty()) return "error: " + error;
        // The chunk above ended without an error, so result holds a string and the dereference
        // below has a value to read.
        vm.DoString("function Result() return result end");
        return *vm.GetFunction("Result").Invoke<std::string>();
    }

    // Members are destroyed in reverse order, so the VM goes before the registry it was bound to.
    kiln::lua::Registry registry;
    kiln::lua::LuaState vm;
    kiln::test::CapturedLog log;
    int m_flags[2] = {};
};

// One row of the conversion table. The value is pasted into a chunk as source, so text needs Lua
// quotes of its own: '-7' is a string, 7 a number.
struct ArgCase {
    const char* name;
    const char* type;
    const char* value;   // a Lua expression
    const char* result;  // what Take returns, or "error: " and the text
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages instead
// of the struct's raw bytes.
void PrintTo(const ArgCase& c, std::ostream* os) {
    *os << c.name;
}

class GatewayArgument : public Gateway, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(GatewayArgument, ConvertsTheValueAndPicksTheFormOfItsType) {
    const ArgCase& c = GetParam();
    // For ShortRoundsToNearest the expression is U.CallStatic('Test.Probe', 'Take', {'short'},
    // {3.6}): 3.6 is converted to 4, the int16 form is picked by the type name, and the text is
    // "int16:4".
    EXPECT_EQ(Eval(std::string("U.CallStatic('Test.Probe', 'Take', {'") + c.type + "'}, {" +
                   c.value + "})"),
              c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Types, GatewayArgument,
    ::testing::Values(
        ArgCase{"ShortRoundsToNearest", "short", "3.6", "int16:4"},
        ArgCase{"IntTiesToEven", "int", "2.5", "int32:2"},
        ArgCase{"IntTiesToEvenUp", "int", "3.5", "int32:4"},
        ArgCase{"LongFromText", "long", "'-7'", "int64:-7"},
        ArgCase{"UShortTop", "ushort", "65535", "uint16:65535"},
        ArgCase{"UInt", "uint", "7", "uint32:7"}, ArgCase{"ULong", "ulong", "'12'", "uint64:12"},
        ArgCase{"SByteBottom", "sbyte", "-128", "int8:-128"},
        ArgCase{"Byte", "byte", "255", "uint8:255"},
        ArgCase{"Double", "double", "0.25", "double:0.25"},
        ArgCase{"Float", "float", "0.5", "float:0.5"},
        ArgCase{"DecimalFromText", "decimal", "'1.5'", "double:1.5"},
        ArgCase{"BoolFromText", "bool", "'True'", "bool:true"},
        ArgCase{"BoolFromNumber", "bool", "0", "bool:false"},
        ArgCase{"CharFromText", "char", "'a'", "uint16:97"},
        ArgCase{"StringFromNumber", "string", "7", "string:7"},
        ArgCase{"ObjectHandle", "object", "probe", "probe:probe"},
        ArgCase{"NullName", "null", "5", "string:"},
        ArgCase{"UnknownNameIsNull", "Int", "5", "string:"},
        ArgCase{"ByteOutOfRange", "byte", "256", "error: cannot convert 256 to byte: out of range"},
        ArgCase{"IntFromBadText", "int", "'x1'", "error: cannot convert \"x1\" to int"},
        ArgCase{"IntFromTable", "int", "{}", "error: cannot convert table to int"},
        ArgCase{"BoolFromBadText", "bool", "'yes'", "error: cannot convert \"yes\" to bool"},
        ArgCase{"CharFromLongText", "char", "'ab'", "error: cannot convert \"ab\" to char"},
        ArgCase{"IntPtrNeedsAPointer", "IntPtr", "1",
                "error: cannot convert 1 to IntPtr: not a native pointer"}),
    [](const auto& info) { return std::string(info.param.name); });

// The shorter list sets the count, which the result array also carries in n. In the Take2 call the
// third name "int" has no value and is dropped, so the two-parameter form still fits: 3.6 becomes
// 4 and 7 becomes "7".
TEST_F(Gateway, PairsTypeNamesWithValuesUpToTheShorterList) {
    EXPECT_EQ(ErrorOf(R"(
        local a = U.GetObjectArray({"int", "string"}, {3.6, 7})
        assert(a[1] == 4 and a[2] == "7" and a.n == 2)
        local b = U.GetObjectArray({"int", "int", "int"}, {1, 2})
        assert(b.n == 2 and b[3] == nil)
        assert(U.GetObjectValueByParameterType("Int", 3) == nil)
        assert(U.GetObjectValueByParameterType("int", "12") == 12)
        assert(U.CallStatic("Test.Probe", "Take2", {"int", "string", "int"}, {3.6, 7}) == "int32:4,7")
    )"),
              "");
    EXPECT_TRUE(
        log.Contains("LuaCallShellUtil:CallStatic() full_class_name:Test.Probe,method_name:Take2"));
}

// Either getter reaches counter, although it is bound as a variable and not as a property. Invoke
// gives nil even though Secret returns a string, so it suits calls whose result is not wanted. The
// text "41" is converted by the type name "int" before the write.
TEST_F(Gateway, CallsReadsAndWritesByInstanceAndByClass) {
    EXPECT_EQ(ErrorOf(R"(
        assert(U.CallMethodByInstance(probe, "Hello", {"string"}, {"you"}) == "probe greets you")
        U.SetFieldValueByInstance(probe, "name", "string", "box")
        assert(U.GetFieldValueByInstance(probe, "name") == "box")
        U.SetPropertyValueByInstance(probe, "Scale", "double", 2.5)
        assert(U.GetPropertyValueByInstance(probe, "Scale") == 2.5)
        U.SetFieldValueByClassName("Test.Probe", "counter", "int", "41")
        assert(U.GetFieldValueByClassName("Test.Probe", "counter") == 41)
        assert(U.GetPropertyValueByClassName("Test.Probe", "counter") == 41)
        assert(U.Invoke(probe, "_Secret", {}, {}) == nil)
        assert(U.GetFieldValueByInstance(probe, "fixed") == 9)
    )"),
              "");
    EXPECT_EQ(Probe::counter, 41);
}

struct ErrorCase {
    const char* name;
    const char* code;
    const char* error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class GatewayError : public Gateway, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(GatewayError, RaisesTheShellsTextInTheScriptAndChangesNothing) {
    EXPECT_EQ(ErrorOf(GetParam().code), GetParam().error);
    // A refused write must leave no trace: counter is still 0, and the gateway still works on the
    // same probe after the error.
    EXPECT_EQ(Probe::counter, 0);
    EXPECT_EQ(Eval("U.GetFieldValueByInstance(probe, 'name')"), "probe");
}

// Near neighbours get different texts. An unknown name and a name whose forms do not fit are told
// apart, but Hello without an object counts as not found. CallStatic picks among the "Take" forms
// by type, while the same name through CallMethodByInstance is ambiguous. For counter, 'x' as
// "string" converts and is then refused by the int field, whereas 'x' as "int" already fails in
// the conversion.
INSTANTIATE_TEST_SUITE_P(
    Failures, GatewayError,
    ::testing::Values(
        ErrorCase{"UnknownClass", "U.CallStatic('No.Such', 'Take', {}, {})",
                  "class not found: No.Such"},
        ErrorCase{"UnknownMethod", "U.CallStatic('Test.Probe', 'Nope', {}, {})",
                  "method not found: Test.Probe.Nope"},
        ErrorCase{"NoFormFits", "U.CallStatic('Test.Probe', 'Take2', {'string'}, {'a'})",
                  "no form of Test.Probe.Take2 fits the arguments"},
        ErrorCase{"NilArgumentList", "U.CallStatic('Test.Probe', 'Take', nil, {1})",
                  "the argument lists must be arrays (type names and values)"},
        ErrorCase{"MemberThrows", "U.CallStatic('Test.Probe', 'Fail', {}, {})",
                  "probe failed on purpose"},
        ErrorCase{"AmbiguousByInstance", "U.CallMethodByInstance(probe, 'Take', {'int'}, {1})",
                  "ambiguous method: Test.Probe.Take"},
        ErrorCase{"InstanceMethodWithoutTarget",
                  "U.CallStatic('Test.Probe', 'Hello', {'string'}, {'x'})",
                  "method not found: Test.Probe.Hello"},
        ErrorCase{"NilTarget", "U.CallMethodByInstance(nil, 'Hello', {}, {})",
                  "attempt to index Hello on a nil value"},
        ErrorCase{"UnknownField", "U.GetFieldValueByInstance(probe, 'nope')",
                  "instance member not found: Test.Probe.nope"},
        ErrorCase{"ReadOnlyField", "U.SetFieldValueByInstance(probe, 'fixed', 'int', 1)",
                  "attempt to assign read-only variable Test.Probe.fixed"},
        ErrorCase{"WrongValueType",
                  "U.SetFieldValueByClassName('Test.Probe', 'counter', 'string', 'x')",
                  "invalid value for variable: Test.Probe.counter"},
        ErrorCase{"BadConversionOfAWrite",
                  "U.SetFieldValueByClassName('Test.Probe', 'counter', 'int', 'x')",
                  "cannot convert \"x\" to int"},
        ErrorCase{"CreateUnknown", "U.CreateInstance2('No.Such')", "class not found: No.Such"},
        ErrorCase{"NoFittingConstructor",
                  "U.CreateInstanceWithParameter('Std.StringBuilder', {'int', 'int'}, {1, 2})",
                  "no constructor of Std.StringBuilder fits the arguments"},
        ErrorCase{"GetTypeWithANumber", "U.New():GetType(1)",
                  "invalid arguments to method: Assets.Scripts.Basic.LuaCallShellUtil.GetType"}),
    [](const auto& info) { return std::string(info.param.name); });

// For an unknown class CreateInstance returns nil and leaves the check to the script, while
// CreateInstance2 raises an error, as the CreateUnknown row shows.
TEST_F(Gateway, CreatesTheShellsClassesAndTheChosenStandardOnes) {
    EXPECT_EQ(ErrorOf(R"(
        assert(U.CreateInstance("Test.Probe") ~= nil)
        assert(U.CreateInstance("No.Such") == nil)
        -- Only the standard library has it: CreateInstance gives null, CreateInstance2 makes it.
        assert(U.CreateInstance("Std.StringBuilder") == nil)
        local empty = U.CreateInstance2("Std.StringBuilder")
        assert(U.GetPropertyValueByInstance(empty, "Length") == 0)
        local sb = U.CreateInstanceWithParameter("Std.StringBuilder", {"string"}, {"ab"})
        U.CallMethodByInstance(sb, "Append", {"string"}, {"c"})
        assert(U.CallMethodByInstance(sb, "ToString", {}, {}) == "abc")
        -- No Lua table for either class.
        assert(Test == nil and Std == nil)
    )"),
              "");
}

// With a name, GetType answers from its table: "IntPtr" is a known argument type yet gives void
// here, the same as the unknown "Int". Without an argument it answers with the class of the object
// itself.
TEST_F(Gateway, TypesComeFromTheTableOrTheObjectsClass) {
    EXPECT_EQ(Eval("U.New():GetType('int')"), "int");
    EXPECT_EQ(Eval("U.New():GetType('decimal')"), "decimal");
    EXPECT_EQ(Eval("U.New():GetType('IntPtr')"), "void");
    EXPECT_EQ(Eval("U.New():GetType('Int')"), "void");
    EXPECT_EQ(Eval("U.New():GetType()"), "Assets.Scripts.Basic.LuaCallShellUtil");
    EXPECT_EQ(Eval("U.New():GetType('int') == U.New():GetType('int')"), "true");
}

TEST_F(Gateway, TheBindingFlagsDecideWhatIsFound) {
    // 60 is 4 + 8 + 16 + 32, and 316 is the same plus 256, the part that asks for a method call.
    EXPECT_EQ(Eval("U.common_BindFlags .. ' ' .. U.call_BindFlags"), "60 316");
    // Without non-public members the inner method is not there.
    vm.DoString("U.common_BindFlags = 4 + 8 + 16");
    // The assignment in Lua reaches the C++ static; 28 is 60 without the 32 for non-public
    // members.
    EXPECT_EQ(LuaCallShellUtil::common_BindFlags, 28);
    EXPECT_EQ(ErrorOf("U.Invoke(probe, '_Secret', {}, {})"),
              "method not found: Test.Probe._Secret");
    // Cleared: every by-name field and property lookup fails.
    vm.DoString("U.common_BindFlags = 0");
    EXPECT_EQ(ErrorOf("U.GetFieldValueByClassName('Test.Probe', 'counter')"),
              "static member not found: Test.Probe.counter");
    EXPECT_EQ(ErrorOf("U.GetPropertyValueByInstance(probe, 'Scale')"),
              "instance member not found: Test.Probe.Scale");
    // A call without the invoke flag is refused; statics left out find nothing.
    vm.DoString("U.call_BindFlags = 60");
    EXPECT_EQ(ErrorOf("U.CallStatic('Test.Probe', 'Take', {'int'}, {1})"),
              "the call binding flags do not ask for a method call");
    vm.DoString("U.call_BindFlags = 256 + 4 + 16");
    // 276 still contains 256, so this time the request is accepted and the lookup fails: the
    // static part, 8, is missing.
    EXPECT_EQ(ErrorOf("U.CallStatic('Test.Probe', 'Take', {'int'}, {1})"),
              "method not found: Test.Probe.Take");
}

// --- the shell's own classes ---------------------------------------------------------------

TEST(GatewayInTheShell, ReachesClassesWithoutATableAndTheirNonPublicMembers) {
    kiln::test::WiredShell shell("kiln-gateway-");
    // Kept because the chunk overwrites this static with 1234, which would otherwise stay for
    // later tests.
    const int delay = Tovi::Net::TcpGameClient::mHeartbeatDelay;
    {
        // The inner scope ends the VM before the last check, which therefore reads only what was
        // left in C++.
        kiln::lua::LuaState vm;
        LuaClientTovi::PrepareVm(vm);
        kiln::engine::SceneObject::Create("kept");
        // A failed assert comes back as text and breaks the comparison with "". The manager's
        // count is 1 after registering and 0 after destroying. In the record, "1=10,2=20" lists
        // versions with sizes, so the last version is 2 and sizes[2] is 20, as Lua lists start at
        // 1.
        EXPECT_EQ(kiln::test::ChunkError(vm, R"(
            local U = Assets.Scripts.Basic.LuaCallShellUtil
            assert(Core.AssetMgr == nil and (Tovi.Net == nil or Tovi.Net.TcpGameClient == nil))
            local mgr = U.GetPropertyValueByClassName("Core.AssetMgr", "instance")
            local kept = SceneObject.Find("kept")
            assert(U.CallMethodByInstance(mgr, "RegisterDontDestroyObject", {"string", "object"},
                                          {"kept", kept}) == true)
            assert(U.CallMethodByInstance(mgr, "DontDestroyCount", {}, {}) == 1)
            U.CallMethodByInstance(mgr, "DestroyAllDontDestroyObject", {}, {})
            assert(U.CallMethodByInstance(mgr, "DontDestroyCount", {}, {}) == 0)
            assert(U.CallMethodByInstance(mgr, "GetSceneLevel", {}, {}) == "")

            U.SetPropertyValueByClassName("Tovi.Net.TcpGameClient", "mHeartbeatDelay", "int", 1234)
            assert(U.GetPropertyValueByClassName("Tovi.Net.TcpGameClient", "mHeartbeatDelay") == 1234)
            local link = U.CallStatic("Tovi.Net.TcpGameClient", "GetIns", {}, {})
            assert(U.CallMethodByInstance(link, "isConnected", {}, {}) == false)

            -- A record of the shell made and read by name.
            local record = U.CreateInstance("VersionData")
            U.CallMethodByInstance(record, "SetData", {"string"}, {"android;3;3.0;1=10,2=20;3.0.2;"})
            assert(U.GetFieldValueByInstance(record, "appVersion") == 3)
            assert(U.CallMethodByInstance(record, "GetLastVersion", {}, {}) == 2)
            local sizes = U.GetFieldValueByInstance(record, "_upVersionsSize")
            assert(#sizes == 2 and sizes[2] == 20)

            -- A non-public member of a class with a table: through the gateway only.
            local sock = Core.Manager.SocketManager.instance
            assert(sock._PrintBytes == nil)
            U.Invoke(sock, "_PrintBytes", {}, {})
        )"),
                  "");
    }
    EXPECT_EQ(Tovi::Net::TcpGameClient::mHeartbeatDelay, 1234);
    // The checks above are EXPECTs, which do not end the test, so the old delay is restored even
    // after one fails.
    Tovi::Net::TcpGameClient::mHeartbeatDelay = delay;
}

}  // namespace
