/*
 * Gives Lua three functions, pack, unpack and size, that translate between Lua values and binary
 * strings as directed by a format string. All three walk the format with NextCode, which handles
 * spaces, byte order marks and counts, and then branch on the code it returns; a new code
 * therefore has to be added to each of them consistently. Integers and the bit patterns of floats
 * pass through PutInteger and GetInteger, which work by shifts and so give the same bytes on any
 * host for a stated order. Fields follow each other without alignment padding.
 */
#include "luavm/StructPacker.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kiln::lua {
namespace {

// Everything here is plain C data: the functions raise Lua errors with luaL_error.

bool NativeLittle() {
    // Looks at the byte stored first in memory: a little-endian host stores 1 as 01 00, a
    // big-endian one as 00 01.
    const std::uint16_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// A count in a format is at most this: the format is script input, and a few characters must
// not make pack build a string of gigabytes.
constexpr long kMaxCount = 1 << 24;

// Position in the format together with the byte order in force. An order mark applies to all codes
// after it until the next mark.
struct Cursor {
    const char* fmt;
    bool little;
};

// Reads the next code with its count; returns 0 at the end of the format.
char NextCode(lua_State* L, Cursor& c, long& count, bool& counted) {
    // Only an order mark leads to another round. A count must stand directly before its code: in
    // "3 i" the space itself would be returned as the code and rejected by the caller.
    for (;;) {
        while (*c.fmt == ' ') ++c.fmt;
        char ch = *c.fmt;
        if (ch == '<' || ch == '>' || ch == '=' || ch == '!') {
            c.little = ch == '<' ? true : ch == '>' ? false : NativeLittle();
            ++c.fmt;
            continue;
        }
        counted = false;
        count = 1;
        if (std::isdigit(static_cast<unsigned char>(ch))) {
            count = 0;
            while (std::isdigit(static_cast<unsigned char>(*c.fmt))) {
                count = count * 10 + (*c.fmt - '0');
                // Testing after each digit also keeps the arithmetic in range: count is at most
                // 16777216 before a step, so it reaches at most 167772169, which fits a 32-bit
                // long.
                if (count > kMaxCount)
                    luaL_error(L, "struct: count too large in format (at most %d)",
                               static_cast<int>(kMaxCount));
                ++c.fmt;
            }
            counted = true;
            ch = *c.fmt;
            // Counts precede their code, so "4i" means four integers, while "i4" is one integer
            // followed by a count with nothing to apply to.
            if (ch == 0) luaL_error(L, "struct: count without a code at the end of the format");
        }
        // The end is reported before the pointer moves, so the cursor never steps past the
        // terminator.
        if (ch == 0) return 0;
        ++c.fmt;
        return ch;
    }
}

// Sizes are fixed by the format and do not follow the host's C types. Zero means that the code is
// not an integer, which lets callers test and fetch the size in one condition.
int IntegerSize(char code) {
    switch (code) {
        case 'b':
        case 'B':
            return 1;
        case 'h':
        case 'H':
            return 2;
        case 'i':
        case 'I':
            return 4;
        case 'l':
        case 'L':
            return 8;
        default:
            return 0;
    }
}

// Writes the low size bytes and drops the rest. 0x0102 in two bytes gives 02 01 in little order
// and 01 02 in big order.
void PutInteger(luaL_Buffer* b, std::uint64_t v, int size, bool little) {
    for (int k = 0; k < size; ++k) {
        int shift = little ? k : size - 1 - k;
        luaL_addchar(b, static_cast<char>((v >> (8 * shift)) & 0xff));
    }
}

std::uint64_t GetInteger(const unsigned char* p, int size, bool little) {
    std::uint64_t v = 0;
    for (int k = 0; k < size; ++k) {
        int shift = little ? k : size - 1 - k;
        // The byte is widened before the shift, since it would otherwise be promoted to int, which
        // is too narrow for shifts of up to 56 bits.
        v |= static_cast<std::uint64_t>(p[k]) << (8 * shift);
    }
    return v;
}

// Drops the fraction and maps negative numbers to two's complement, so that PutInteger can cut the
// result to any size: -1 packs as ff for 'b', and 300 packs as 2c. NaN and numbers outside -2^63
// up to, but not including, 2^64 give 0.
std::uint64_t ToWrapped(lua_Number n) {
    if (std::isnan(n)) return 0;
    n = std::trunc(n);
    if (n >= 18446744073709551616.0 || n < -9223372036854775808.0) return 0;
    // The upper half of the unsigned range does not fit int64, and a negative number cannot be
    // cast to unsigned directly, hence two separate casts.
    if (n >= 9223372036854775808.0) return static_cast<std::uint64_t>(n);
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(n));
}

void PutZeros(luaL_Buffer* b, size_t n) {
    static const char zeros[256] = {};
    while (n > 0) {
        size_t step = n < sizeof zeros ? n : sizeof zeros;
        luaL_addlstring(b, zeros, step);
        n -= step;
    }
}

// Requires n readable bytes from the 0-based pos. With len 4, pos 2 and n 2 pass, while pos 3 and
// n 2 raise an error. Zero bytes at the very end are fine.
void Need(lua_State* L, size_t pos, size_t n, size_t len) {
    if (pos + n > len) luaL_error(L, "struct: data string too short");
}

}  // namespace

// Arguments are read by absolute index starting at 2, because the buffer may keep pieces of its
// own on the stack above them. A count of 0 writes nothing and, for numeric codes, takes no
// argument.
int StructPacker::Pack(lua_State* L) {
    Cursor c{luaL_checkstring(L, 1), NativeLittle()};
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    int arg = 2;
    long count = 0;
    bool counted = false;
    while (char code = NextCode(L, c, count, counted)) {
        if (int size = IntegerSize(code)) {
            for (long k = 0; k < count; ++k)
                PutInteger(&b, ToWrapped(luaL_checknumber(L, arg++)), size, c.little);
        } else if (code == 'f' || code == 'd') {
            for (long k = 0; k < count; ++k) {
                lua_Number n = luaL_checknumber(L, arg++);
                // The bits are copied into an integer so that the requested byte order applies to
                // floats as well.
                if (code == 'f') {
                    float f = static_cast<float>(n);
                    std::uint32_t bits = 0;
                    std::memcpy(&bits, &f, 4);
                    PutInteger(&b, bits, 4, c.little);
                } else {
                    double d = n;
                    std::uint64_t bits = 0;
                    std::memcpy(&bits, &d, 8);
                    PutInteger(&b, bits, 8, c.little);
                }
            }
        } else if (code == 'x') {
            PutZeros(&b, static_cast<size_t>(count));
        } else if (code == 's') {
            size_t len = 0;
            const char* s = luaL_checklstring(L, arg++, &len);
            // A counted string is a field of fixed width: "5s" with "abc" writes abc and two zero
            // bytes, and a longer string is an error rather than being cut. Without a count, a
            // 4-byte length in the current order goes in front, which is why the length must fit
            // 32 bits.
            if (counted) {
                if (len > static_cast<size_t>(count))
                    luaL_error(L, "struct: string longer than %d bytes", static_cast<int>(count));
                luaL_addlstring(&b, s, len);
                PutZeros(&b, static_cast<size_t>(count) - len);
            } else {
                if (len > 0xffffffffu) luaL_error(L, "struct: string too long");
                PutInteger(&b, len, 4, c.little);
                luaL_addlstring(&b, s, len);
            }
        } else if (code == 'z') {
            size_t len = 0;
            const char* s = luaL_checklstring(L, arg++, &len);
            // Unpack ends a 'z' string at its first zero byte, so text containing one could not be
            // read back whole.
            if (std::strlen(s) != len) luaL_error(L, "struct: string with a zero byte for 'z'");
            luaL_addlstring(&b, s, len);
            luaL_addchar(&b, 0);
        } else {
            luaL_error(L, "struct: invalid format code '%c'", code);
        }
    }
    luaL_pushresult(&b);
    return 1;
}

// Returns the values followed by the 1-based position after the last byte read, which can be
// passed as the third argument of the next call. "ii" on 8 bytes returns two numbers and 9.
int StructPacker::Unpack(lua_State* L) {
    Cursor c{luaL_checkstring(L, 1), NativeLittle()};
    size_t len = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(luaL_checklstring(L, 2, &len));
    lua_Integer start = luaL_optinteger(L, 3, 1);
    // One past the end is allowed, for a format that reads nothing more. The test for values below
    // 1 comes first because the cast would turn a negative start into a huge one.
    if (start < 1 || static_cast<size_t>(start) > len + 1)
        luaL_error(L, "struct: start position out of range");
    size_t pos = static_cast<size_t>(start - 1);
    int results = 0;
    long count = 0;
    bool counted = false;
    while (char code = NextCode(L, c, count, counted)) {
        if (int size = IntegerSize(code)) {
            for (long k = 0; k < count; ++k) {
                Need(L, pos, size, len);
                std::uint64_t v = GetInteger(data + pos, size, c.little);
                pos += size;
                // Room for two: this value and the final position, which is pushed after the loop
                // without a check.
                luaL_checkstack(L, 2, "struct: too many results");
                if (std::islower(static_cast<unsigned char>(code))) {
                    std::uint64_t sign = std::uint64_t{1} << (8 * size - 1);
                    // Extends the sign of a narrow value: for the byte ff, 255 ^ 128 is 127, and
                    // 127 - 128 is -1; for 7f, 127 ^ 128 is 255, and 255 - 128 is 127. Eight bytes
                    // already fill the whole integer.
                    std::int64_t s = size == 8 ? static_cast<std::int64_t>(v)
                                               : static_cast<std::int64_t>((v ^ sign) - sign);
                    lua_pushnumber(L, static_cast<lua_Number>(s));
                } else {
                    lua_pushnumber(L, static_cast<lua_Number>(v));
                }
                ++results;
            }
        } else if (code == 'f' || code == 'd') {
            for (long k = 0; k < count; ++k) {
                int size = code == 'f' ? 4 : 8;
                Need(L, pos, size, len);
                std::uint64_t bits = GetInteger(data + pos, size, c.little);
                pos += size;
                luaL_checkstack(L, 2, "struct: too many results");
                if (code == 'f') {
                    std::uint32_t b32 = static_cast<std::uint32_t>(bits);
                    float f = 0;
                    std::memcpy(&f, &b32, 4);
                    lua_pushnumber(L, f);
                } else {
                    double d = 0;
                    std::memcpy(&d, &bits, 8);
                    lua_pushnumber(L, d);
                }
                ++results;
            }
        } else if (code == 'x') {
            // Skipped bytes must still exist in the data.
            Need(L, pos, static_cast<size_t>(count), len);
            pos += static_cast<size_t>(count);
        } else if (code == 's') {
            size_t n = static_cast<size_t>(count);
            // A counted field is returned at its full width, so the zero bytes Pack added as
            // padding are part of the result.
            if (!counted) {
                Need(L, pos, 4, len);
                n = static_cast<size_t>(GetInteger(data + pos, 4, c.little));
                pos += 4;
            }
            Need(L, pos, n, len);
            luaL_checkstack(L, 2, "struct: too many results");
            lua_pushlstring(L, reinterpret_cast<const char*>(data + pos), n);
            pos += n;
            ++results;
        } else if (code == 'z') {
            // pos never exceeds len, because each advance follows a check, so the search length
            // cannot wrap.
            const void* end = std::memchr(data + pos, 0, len - pos);
            if (!end) luaL_error(L, "struct: unfinished zero-terminated string");
            size_t n = static_cast<const unsigned char*>(end) - (data + pos);
            luaL_checkstack(L, 2, "struct: too many results");
            lua_pushlstring(L, reinterpret_cast<const char*>(data + pos), n);
            // The terminator is consumed but is not part of the result.
            pos += n + 1;
            ++results;
        } else {
            luaL_error(L, "struct: invalid format code '%c'", code);
        }
    }
    lua_pushinteger(L, static_cast<lua_Integer>(pos + 1));
    return results + 1;
}

// Adds up the sizes without looking at any data: "i2hx" gives 4 + 4 + 1 = 9. Codes whose length
// depends on the value, 'z' and 's' without a count, raise an error.
int StructPacker::Size(lua_State* L) {
    Cursor c{luaL_checkstring(L, 1), NativeLittle()};
    size_t total = 0;
    long count = 0;
    bool counted = false;
    while (char code = NextCode(L, c, count, counted)) {
        if (int size = IntegerSize(code))
            total += static_cast<size_t>(size) * count;
        else if (code == 'f')
            total += 4 * static_cast<size_t>(count);
        else if (code == 'd')
            total += 8 * static_cast<size_t>(count);
        else if (code == 'x')
            total += static_cast<size_t>(count);
        else if (code == 's' && counted)
            total += static_cast<size_t>(count);
        else if (code == 's' || code == 'z')
            luaL_error(L, "struct: variable-size code '%c'", code);
        else
            luaL_error(L, "struct: invalid format code '%c'", code);
    }
    lua_pushnumber(L, static_cast<lua_Number>(total));
    return 1;
}

// Leaves a new table with the functions on the stack. With a null name luaL_register fills the
// table on top and sets no global, so the caller decides where it goes.
int StructPacker::Open(lua_State* L) {
    static const luaL_Reg functions[] = {
        {"pack", Pack}, {"unpack", Unpack}, {"size", Size}, {nullptr, nullptr}};
    lua_newtable(L);
    luaL_register(L, nullptr, functions);
    return 1;
}

}  // namespace kiln::lua
