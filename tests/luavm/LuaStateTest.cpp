/*
 * Runs short Lua chunks in a fresh VM per test and checks what C++ sees of them: globals read back
 * through `GetTable("_G")`, caught `LuaError` exceptions, and the names and lines captured by two
 * hooks. `SetUp` points the static file loader and log handler at the fixture's own containers, so
 * `require` and `DoFile` read from `files` and nothing touches the disk. A second, parameterised
 * suite makes its own VM and compares the script error counter before and after one chunk.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "luavm/Lua.h"

using namespace kiln::lua;

namespace {

// A VM whose file loader serves an in-memory set of scripts.
class LuaStateTest : public ::testing::Test {
protected:
    // Both hooks are static and capture `this`, so they must be installed before a test runs and
    // taken out in `TearDown`; left in place they would point into a destroyed fixture.
    void SetUp() override {
        FileLoader::Set([this](const std::string& name) -> std::optional<std::string> {
            // The name is recorded before the lookup, so failed requests show up in `requested`
            // too.
            requested.push_back(name);
            auto it = files.find(name);
            if (it == files.end()) return std::nullopt;
            return it->second;
        });
        LuaState::SetLogHandler([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        FileLoader::Set({});
        LuaState::SetLogHandler({});
    }

    // An empty result means that the code ran without an error.
    std::string ErrorOf(const std::string& code) {
        try {
            vm.DoString(code);
        } catch (const LuaError& e) {
            return e.Message();
        }
        return "";
    }

    std::map<std::string, std::string> files;
    std::vector<std::string> requested;
    std::vector<std::string> log;
    // Declared last and so destroyed first, while the containers above still exist.
    LuaState vm;
};

TEST_F(LuaStateTest, RequireAsksTheLoaderForASlashPathAndUsesItAsChunkName) {
    files["Config/Item.lua"] = "return { name = 'sword', where = debug.getinfo(1, 'S').source }";
    // The second `require` must be answered from Lua's table of loaded modules, which is why
    // `requested` ends up with a single entry.
    vm.DoString("item = require 'Config.Item'; again = require 'Config.Item'");
    LuaTable item = vm.GetTable("item");
    EXPECT_EQ(item.GetString("name"), "sword");
    // A leading `@` tells Lua that the chunk name is a file name. Lua drops it in messages, so
    // errors read `Main.lua:2:` and not `@Main.lua:2:`.
    EXPECT_EQ(item.GetString("where"), "@Config/Item.lua");
    EXPECT_EQ(requested, std::vector<std::string>{"Config/Item.lua"});  // loaded once
}

TEST_F(LuaStateTest, MissingModuleAndMissingFileNameTheFile) {
    EXPECT_NE(ErrorOf("require 'Config.Missing'").find("file not found: Config/Missing.lua"),
              std::string::npos);
    try {
        vm.DoFile("Main.lua");
        FAIL() << "no error";
    } catch (const LuaError& e) {
        EXPECT_EQ(e.Message(), "file not found: Main.lua");
    }
}

TEST_F(LuaStateTest, SearchPathsAreNotUsed) {
    // Stock Lua 5.1 has four package loaders, some of which search `package.path` and
    // `package.cpath`. Two loaders and empty paths show that modules cannot be picked up from the
    // disk that way.
    vm.DoString("n = #package.loaders; path = package.path; cpath = package.cpath");
    LuaTable g = vm.GetTable("_G");
    // `n` is a Lua number: `GetString` on a table turns numbers into text, unlike
    // `Invoke<std::string>` further down.
    EXPECT_EQ(g.GetString("n"), "2");
    EXPECT_EQ(g.GetString("path"), "");
    EXPECT_EQ(g.GetString("cpath"), "");
}

TEST_F(LuaStateTest, DoFileRunsThroughTheLoaderAndReportsErrorsWithTheFileName) {
    files["Main.lua"] = "ran = true\nerror('bad start')";
    try {
        vm.DoFile("Main.lua");
        FAIL() << "no error";
    } catch (const LuaError& e) {
        EXPECT_EQ(e.Message(), "Main.lua:2: bad start");
        EXPECT_NE(e.Traceback().find("stack traceback"), std::string::npos);
    }
    EXPECT_EQ(vm.GetTable("_G").GetString("ran"), std::nullopt);  // a boolean is no text
}

TEST_F(LuaStateTest, DottedLookupCallsWithPaddedArgumentsAndReturnsAResult) {
    vm.DoString(R"(
        A = { B = {} }
        function A.B.Count(...) count = select('#', ...); first = ...; return count * 2 end
    )");
    LuaFunction f = vm.GetFunction("A.B.Count");
    ASSERT_TRUE(f);
    // One value is passed but the function must see nine arguments, with 42 first. `select('#',
    // ...)` counts nils as well, so it reports the full padded number.
    f.CallPadded(9, 42);
    LuaTable g = vm.GetTable("_G");
    EXPECT_EQ(g.GetString("count"), "9");
    EXPECT_EQ(g.GetString("first"), "42");
    // Three explicit nils are still three arguments, so the function returns 3 * 2 = 6.
    EXPECT_EQ(f.Invoke<int>(Nil{}, Nil{}, Nil{}), 6);
    EXPECT_EQ(f.Invoke<std::string>(), std::nullopt);  // a number is not converted to text here
}

TEST_F(LuaStateTest, MissingFunctionGivesAnEmptyReferenceAndLogsOnlyWhenAsked) {
    // `Nope` itself does not exist, so the lookup has to stop at the first missing part instead of
    // raising an error by indexing nil.
    EXPECT_FALSE(vm.GetFunction("Nope.Main"));
    EXPECT_FALSE(vm.GetFunction("OnApplicationQuit", false));
    EXPECT_EQ(log, std::vector<std::string>{"Lua function not found: Nope.Main"});
}

TEST_F(LuaStateTest, LuaErrorInACallBecomesALuaErrorException) {
    // Level 0 keeps Lua from adding a position, so the message can be compared as it is.
    vm.DoString("function Fail(x) error('failed with ' .. x, 0) end");
    try {
        vm.GetFunction("Fail").Call("it");
        FAIL() << "no error";
    } catch (const LuaError& e) {
        EXPECT_EQ(e.Message(), "failed with it");
    }
    // The failed call must leave nothing on the Lua stack, or every caught error would make it
    // grow.
    EXPECT_EQ(lua_gettop(vm.L()), 0);
}

TEST_F(LuaStateTest, ReferencesReleaseOnceAndDoNothingAfterTheVmClosed) {
    vm.DoString("function F() return 1 end; T = { name = 'x' }");
    LuaFunction f = vm.GetFunction("F");
    // The copy compares equal but has its own hold on the function: releasing it leaves `f`
    // usable.
    LuaFunction copy = f;
    EXPECT_TRUE(copy == f);
    copy.Release();
    copy.Release();  // second release is a no-op
    EXPECT_FALSE(copy);
    EXPECT_TRUE(f);
    LuaTable t = vm.GetTable("T");
    // The VM is closed while `f` and `t` still refer to it. From here on they must test false or
    // yield nullopt rather than reach into the closed state, and releasing `t` must still work.
    vm.Close();
    EXPECT_FALSE(f);
    EXPECT_EQ(f.Invoke<int>(), std::nullopt);
    f.Call();  // inert
    EXPECT_EQ(t.GetString("name"), std::nullopt);
    t.Release();
    vm.Close();  // closing twice is harmless
}

// Adding under a dotted name must extend the existing `Util` table. Had it been replaced,
// `Util.keep` would be nil and the sum 42 + 1 would fail.
TEST_F(LuaStateTest, AddFunctionReopensATable) {
    vm.DoString("Util = { keep = 1 }");
    vm.AddFunction("Util.GetAnswer", [](lua_State* L) {
        lua_pushnumber(L, 42);
        return 1;
    });
    vm.DoString("answer = Util.GetAnswer() + Util.keep");
    EXPECT_EQ(vm.GetTable("_G").GetString("answer"), "43");
}

TEST_F(LuaStateTest, NativeModulesAreReachable) {
    vm.OpenLibs();
    // Each library is used once, so a module that registers but does not work is noticed too.
    // Requiring `cjson` must also fill in `cjson.safe`, whose `decode` returns nil and an error
    // text instead of raising. The parentheses around `mime.b64('hi')` keep only its first result.
    vm.DoString(R"(
        local cjson = require 'cjson'
        json = cjson.encode({ a = 1 })
        assert(package.loaded['cjson.safe'] ~= nil)
        local safe = require 'cjson.safe'
        local v, err = safe.decode('{bad')
        safeErr = (v == nil and err ~= nil) and 'ok' or 'no'
        local lpeg = require 'lpeg'
        digits = lpeg.match(lpeg.C(lpeg.R('09')^1), '123abc')
        local socket = require 'socket'
        hasTcp = type(socket.tcp) == 'function' and 'yes' or 'no'
        local mime = require 'mime'
        b64 = (mime.b64('hi'))
        local ltn12 = require 'ltn12'
        hasPump = type(ltn12.pump.all) == 'function' and 'yes' or 'no'
        local struct = require 'struct'
        packed = #struct.pack('<i', 7)
    )");
    LuaTable g = vm.GetTable("_G");
    EXPECT_EQ(g.GetString("json"), "{\"a\":1}");
    EXPECT_EQ(g.GetString("safeErr"), "ok");
    EXPECT_EQ(g.GetString("digits"), "123");
    EXPECT_EQ(g.GetString("hasTcp"), "yes");
    EXPECT_EQ(g.GetString("b64"), "aGk=");
    EXPECT_EQ(g.GetString("hasPump"), "yes");
    EXPECT_EQ(g.GetString("packed"), "4");
}

// Calls its argument from C++ (a nested call into Lua) and passes a failure on as a Lua error,
// the way the class glue does.
int CallBack(lua_State* L) {
    std::string message;
    bool failed = false;
    // `ProtectedCall` with no arguments takes the function from the top of the stack, so a copy of
    // argument 1 is pushed there.
    lua_pushvalue(L, 1);
    try {
        ProtectedCall(L, 0, 0);
    } catch (const LuaError& e) {
        message = e.what();
        failed = true;
    }
    // The Lua error is raised only after the catch block has ended, because `lua_error` does not
    // return and would otherwise jump out of the handler.
    if (failed) {
        lua_pushstring(L, message.c_str());
        return lua_error(L);
    }
    return 0;
}

struct ErrorCountCase {
    const char* name;
    const char* code;
    // How much the error counter must grow while `code` runs.
    std::uint64_t counted;
};
// Tests show the case by its name.
void PrintTo(const ErrorCountCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptErrorCount : public ::testing::TestWithParam<ErrorCountCase> {};

TEST_P(ScriptErrorCount, CountsErrorsThatReachTheShellOnce) {
    LuaState vm;
    vm.AddFunction("CallBack", &CallBack);
    // The counter is static and other tests raise errors as well, so only the difference means
    // anything.
    const auto before = ScriptErrors::Count();
    try {
        vm.DoString(GetParam().code);
    } catch (const LuaError&) {
    }
    EXPECT_EQ(ScriptErrors::Count() - before, GetParam().counted);
}

// An error counts when it reaches C++, and only once. In `NestedAndPassedOn` it passes through
// `ProtectedCall` and then `DoString`, yet adds 1. In `NestedAndCaughtInLua` the outer `pcall`
// swallows it, but it had already reached C++ and still adds 1. A plain `pcall` inside Lua adds 0.
// The `name` values become part of the test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptErrorCount,
    ::testing::Values(
        ErrorCountCase{"Raised", "error('x')", 1},
        ErrorCountCase{"CaughtByPcall", "pcall(error, 'x')", 0},
        ErrorCountCase{"SyntaxError", "function (", 1},
        ErrorCountCase{"NestedAndPassedOn", "CallBack(function() error('in') end)", 1},
        ErrorCountCase{"NestedAndCaughtInLua", "pcall(CallBack, function() error('in') end)", 1},
        ErrorCountCase{"NoError", "CallBack(function() end)", 0}),
    [](const ::testing::TestParamInfo<ErrorCountCase>& info) { return info.param.name; });

}  // namespace
