/*
 * Checks the `struct` module of the Lua VM, which turns values into binary strings and back
 * according to a format string. Expressions are evaluated in Lua, and the results come back to C++
 * as text; packed bytes go through a `hex` helper first so that zero bytes stay visible. Good
 * input is compared exactly, while bad input only has to raise an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "luavm/Lua.h"

using namespace kiln::lua;

namespace {

class StructPackerTest : public ::testing::Test {
protected:
    // `hex` wraps `gsub` in parentheses because it returns a replacement count as a second value.
    StructPackerTest() {
        vm.OpenLibs();
        vm.DoString(R"(
            struct = require 'struct'
            function hex(s) return (s:gsub('.', function(c) return string.format('%02x', c:byte()) end)) end
        )");
    }
    // `tostring` makes numbers and strings comparable in the same way; of several results only the
    // first is kept.
    std::string Eval(const std::string& expr) {
        vm.DoString("result = tostring(" + expr + ")");
        return vm.GetTable("_G").GetString("result").value_or("<none>");
    }
    std::string ErrorOf(const std::string& code) {
        try {
            vm.DoString(code);
        } catch (const LuaError& e) {
            return e.Message();
        }
        return "";
    }
    LuaState vm;
};

TEST_F(StructPackerTest, PacksEveryCodeInBothByteOrders) {
    // `pack` holds the whole argument list, format included. A byte order mark applies until the
    // next one, so `'>h <h'` gives 0001 and then 0100. `s` writes a four-byte length first, `4s`
    // fills up with zeros, `z` appends one zero, and `x` takes no argument.
    struct Case {
        const char* pack;
        const char* hex;
    } cases[] = {
        {"'<b', -1", "ff"},
        {"'<B', 200", "c8"},
        {"'<h', -2", "feff"},
        {"'>H', 258", "0102"},
        {"'<i', 1", "01000000"},
        {"'>I', 4294967295", "ffffffff"},
        {"'<l', -1", "ffffffffffffffff"},
        {"'>L', 2^40", "0000010000000000"},
        {"'>f', 1.5", "3fc00000"},
        {"'<d', 1", "000000000000f03f"},
        {"'<s', 'ab'", "020000006162"},
        {"'4s', 'ab'", "61620000"},
        {"'z', 'ab'", "616200"},
        {"'<2x B', 1", "000001"},
        {"'<3B', 1, 2, 3", "010203"},
        {"'>h <h', 1, 1", "00010100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(std::string("hex(struct.pack(") + c.pack + "))"), c.hex) << c.pack;
}

TEST_F(StructPackerTest, UnpackRoundTripsAndReturnsTheNextPosition) {
    vm.DoString(R"(
        local data = struct.pack('<bBhHiIlLfd s z 3s', -5, 250, -300, 60000, -70000, 4000000000,
                                 -2^40, 2^50, 0.25, -1.125, 'len', 'zero', 'abc')
        local v = { struct.unpack('<bBhHiIlLfd s z 3s', data) }
        out = table.concat(v, ',')
        rest = select(2, struct.unpack('<B', 'xy', 2))
    )");
    // 2^50 appears rounded because Lua prints numbers with 14 significant digits. The final 58 is
    // the position after the data: 42 bytes of numbers, 4 + 3 for `s`, 5 for `z` and 3 for `3s`
    // make 57.
    EXPECT_EQ(Eval("out"),
              "-5,250,-300,60000,-70000,4000000000,-1099511627776,1.1258999068426e+15,0.25,-1.125,"
              "len,zero,abc,58");
    EXPECT_EQ(Eval("rest"), "3");
    // 1 + 2 + 4 + 8 + 4 + 8 + 4 + 2 = 33, so no alignment padding is added between fields.
    EXPECT_EQ(Eval("struct.size('<bhil fd 4s 2x')"), "33");
}

TEST_F(StructPackerTest, BadInputIsAnError) {
    const char* cases[] = {
        "struct.unpack('<i', 'abc')",             // too short
        "struct.unpack('<s', '\\9\\0\\0\\0ab')",  // announced length beyond the data
        "struct.unpack('z', 'abc')",              // no terminator
        "struct.pack('q', 1)",                    // unknown code
        "struct.pack('2s', 'abc')",               // longer than the fixed size
        "struct.size('z')",                       // variable size
        "struct.pack('i')",                       // missing value
        "struct.unpack('b', 'a', 5)",             // start beyond the data
    };
    for (const char* c : cases) EXPECT_NE(ErrorOf(c), "") << c;
}

// A few format characters must not make pack build a string of gigabytes: counts are bounded.
TEST_F(StructPackerTest, HugeCountsAreRefusedBeforeAnyOutput) {
    // The limit is 16777216, and 16777217 is the first count above it. 99999999999 does not fit in
    // 32 bits and must be refused, not wrapped to a small number. For `16777217b` the count error
    // has to come before any complaint about the argument.
    for (const char* format : {"2147483647x", "16777217x", "99999999999s", "16777217b"}) {
        EXPECT_NE(ErrorOf(std::string("struct.pack('") + format + "', 'a')")
                      .find("count too large in format"),
                  std::string::npos)
            << format;
        EXPECT_NE(ErrorOf(std::string("struct.size('") + format + "')").find("count too large"),
                  std::string::npos)
            << format;
    }
    // The largest count still works, in one piece.
    EXPECT_EQ(Eval("#struct.pack('16777216x')"), "16777216");
    EXPECT_EQ(Eval("hex(struct.pack('3xb5s', 7, 'ab'))"), "000000076162000000");
}

}  // namespace
