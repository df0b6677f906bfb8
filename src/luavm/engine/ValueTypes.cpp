/*
 * Defines the script-side value types in an embedded Lua chunk and backs the quaternion maths with
 * C++ functions. Open compiles the chunk, passes it a table of those natives, and hands the five
 * class tables it returns to ValueFields, which then attaches them to values pushed from C++. The
 * class tables are thus both the globals scripts use and the metatables of the values. Vector and
 * colour arithmetic stays in Lua; Euler, AngleAxis, Inverse, EulerAngles and quaternion products
 * cross into C++ and return new tables.
 */
#include "luavm/engine/ValueTypes.h"

#include <string>

#include "luavm/LuaError.h"
#include "luavm/engine/EngineStacks.h"

namespace kiln::lua {
namespace {

using engine::Quaternion;
using engine::Vector3;

// A vector from either three numbers or one vector table, starting at `index`.
Vector3 VectorArgs(lua_State* L, int index) {
    // The table form takes one stack slot and the number form three, so the vector has to be the
    // last argument of a native. Missing fields of a table read as 0.
    if (lua_type(L, index) == LUA_TTABLE) return Stack<Vector3>::Get(L, index);
    // luaL_checknumber raises a Lua argument error for nil or a missing value, so Euler(10, 20)
    // fails on its third argument instead of assuming 0. Numeric strings are accepted here, unlike
    // in the fields of a table.
    return {static_cast<float>(luaL_checknumber(L, index)),
            static_cast<float>(luaL_checknumber(L, index + 1)),
            static_cast<float>(luaL_checknumber(L, index + 2))};
}

// Reached as Quaternion.Euler(x, y, z) or Quaternion.Euler(v). Components pass through float, so a
// Lua 0.1 is used as roughly 0.100000001; results carry float precision although Lua stores
// doubles.
int QuaternionEuler(lua_State* L) {
    Stack<Quaternion>::Push(L, Quaternion::Euler(VectorArgs(L, 1)));
    return 1;
}

// The angle is argument 1 and must be a number; the axis starts at argument 2, as in AngleAxis(90,
// v) or AngleAxis(90, 0, 1, 0).
int QuaternionAngleAxis(lua_State* L) {
    float degrees = static_cast<float>(luaL_checknumber(L, 1));
    Stack<Quaternion>::Push(L, Quaternion::AngleAxis(degrees, VectorArgs(L, 2)));
    return 1;
}

// Returns a new table and leaves the argument as it was. An argument that is not a table reads as
// the identity.
int QuaternionInverse(lua_State* L) {
    Stack<Quaternion>::Push(L, Quaternion::Inverse(Stack<Quaternion>::Get(L, 1)));
    return 1;
}

// Serves the eulerAngles getter of the Quaternion class, so the angles are computed anew at each
// read. The result is a separate Vector3: changing its fields does not turn the quaternion.
int QuaternionEulerAngles(lua_State* L) {
    Stack<Vector3>::Push(L, Stack<Quaternion>::Get(L, 1).EulerAngles());
    return 1;
}

// q * q and q * v.
int QuaternionMul(lua_State* L) {
    Quaternion q = Stack<Quaternion>::Get(L, 1);
    // The quaternion test has to come first. A table with x, y, z and w also passes the Vector3
    // test, which ignores extra fields, so in the other order q * q would come out as a vector. A
    // Vector3 has no w, fails this test and goes on to the next.
    if (Stack<Quaternion>::Is(L, 2)) {
        Stack<Quaternion>::Push(L, q * Stack<Quaternion>::Get(L, 2));
    } else if (Stack<Vector3>::Is(L, 2)) {
        // The result type follows the right operand: here it is a Vector3 with its own metatable,
        // so it can be used in vector arithmetic at once.
        Stack<Vector3>::Push(L, q * Stack<Vector3>::Get(L, 2));
    } else {
        // Other right operands, such as the number in q * 2, end here. luaL_error does not return
        // to this function; the return only completes the branch.
        return luaL_error(L, "Quaternion can only multiply a Quaternion or a Vector3");
    }
    return 1;
}

const char* const kValueTypesLua = R"lua(
local N = ...
local rawget, setmetatable, type, error = rawget, setmetatable, type, error
local sqrt, abs, fmt = math.sqrt, math.abs, string.format
local eps = 1e-5

local function class(statics, getters)
    local C = {}
    C.__index = function(t, k)
        local m = rawget(C, k)
        if m ~= nil then return m end
        local g = getters[k]
        if g then return g(t) end
    end
    setmetatable(C, {
        __index = function(_, k) local s = statics[k]; if s then return s() end end,
        __call = function(_, ...) return C.New(...) end,
    })
    return C
end

local function clamp01(t) if t < 0 then return 0 elseif t > 1 then return 1 end return t end

-- Vector2 -------------------------------------------------------------------------------
local V2
local function v2(x, y) return setmetatable({x = x, y = y}, V2) end
V2 = class({
    zero = function() return v2(0, 0) end, one = function() return v2(1, 1) end,
    up = function() return v2(0, 1) end, down = function() return v2(0, -1) end,
    left = function() return v2(-1, 0) end, right = function() return v2(1, 0) end,
}, {
    magnitude = function(v) return sqrt(v.x * v.x + v.y * v.y) end,
    sqrMagnitude = function(v) return v.x * v.x + v.y * v.y end,
    normalized = function(v) return v:Normalized() end,
})
function V2.New(x, y) return v2(x or 0, y or 0) end
function V2:Set(x, y) self.x, self.y = x or 0, y or 0; return self end
function V2:Clone() return v2(self.x, self.y) end
function V2:Magnitude() return sqrt(self.x * self.x + self.y * self.y) end
function V2:Normalized()
    local m = self:Magnitude()
    if m > eps then return v2(self.x / m, self.y / m) end
    return v2(0, 0)
end
function V2:Normalize() local n = self:Normalized(); self.x, self.y = n.x, n.y; return self end
function V2.Dot(a, b) return a.x * b.x + a.y * b.y end
function V2.Distance(a, b) return (a - b):Magnitude() end
function V2.Lerp(a, b, t) t = clamp01(t); return v2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t) end
function V2.Scale(a, b) return v2(a.x * b.x, a.y * b.y) end
V2.__add = function(a, b) return v2(a.x + b.x, a.y + b.y) end
V2.__sub = function(a, b) return v2(a.x - b.x, a.y - b.y) end
V2.__mul = function(a, b)
    if type(a) == "number" then return v2(b.x * a, b.y * a) end
    if type(b) == "number" then return v2(a.x * b, a.y * b) end
    error("Vector2 can only be multiplied by a number", 2)
end
V2.__div = function(a, s) return v2(a.x / s, a.y / s) end
V2.__unm = function(a) return v2(-a.x, -a.y) end
V2.__eq = function(a, b) return abs(a.x - b.x) < eps and abs(a.y - b.y) < eps end
V2.__tostring = function(v) return fmt("(%.2f, %.2f)", v.x, v.y) end

-- Vector3 -------------------------------------------------------------------------------
local V3
local function v3(x, y, z) return setmetatable({x = x, y = y, z = z}, V3) end
V3 = class({
    zero = function() return v3(0, 0, 0) end, one = function() return v3(1, 1, 1) end,
    up = function() return v3(0, 1, 0) end, down = function() return v3(0, -1, 0) end,
    left = function() return v3(-1, 0, 0) end, right = function() return v3(1, 0, 0) end,
    forward = function() return v3(0, 0, 1) end, back = function() return v3(0, 0, -1) end,
}, {
    magnitude = function(v) return sqrt(v.x * v.x + v.y * v.y + v.z * v.z) end,
    sqrMagnitude = function(v) return v.x * v.x + v.y * v.y + v.z * v.z end,
    normalized = function(v) return v:Normalized() end,
})
function V3.New(x, y, z) return v3(x or 0, y or 0, z or 0) end
function V3:Set(x, y, z) self.x, self.y, self.z = x or 0, y or 0, z or 0; return self end
function V3:Clone() return v3(self.x, self.y, self.z) end
function V3:Magnitude() return sqrt(self.x * self.x + self.y * self.y + self.z * self.z) end
function V3:Normalized()
    local m = self:Magnitude()
    if m > eps then return v3(self.x / m, self.y / m, self.z / m) end
    return v3(0, 0, 0)
end
function V3:Normalize()
    local n = self:Normalized(); self.x, self.y, self.z = n.x, n.y, n.z; return self
end
function V3.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z end
function V3.Cross(a, b)
    return v3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x)
end
function V3.Distance(a, b) return (a - b):Magnitude() end
function V3.Lerp(a, b, t)
    t = clamp01(t)
    return v3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t)
end
function V3.Scale(a, b) return v3(a.x * b.x, a.y * b.y, a.z * b.z) end
V3.__add = function(a, b) return v3(a.x + b.x, a.y + b.y, a.z + b.z) end
V3.__sub = function(a, b) return v3(a.x - b.x, a.y - b.y, a.z - b.z) end
V3.__mul = function(a, b)
    if type(a) == "number" then return v3(b.x * a, b.y * a, b.z * a) end
    if type(b) == "number" then return v3(a.x * b, a.y * b, a.z * b) end
    error("Vector3 can only be multiplied by a number", 2)
end
V3.__div = function(a, s) return v3(a.x / s, a.y / s, a.z / s) end
V3.__unm = function(a) return v3(-a.x, -a.y, -a.z) end
V3.__eq = function(a, b)
    return abs(a.x - b.x) < eps and abs(a.y - b.y) < eps and abs(a.z - b.z) < eps
end
V3.__tostring = function(v) return fmt("(%.2f, %.2f, %.2f)", v.x, v.y, v.z) end

-- Vector4 -------------------------------------------------------------------------------
local V4
local function v4(x, y, z, w) return setmetatable({x = x, y = y, z = z, w = w}, V4) end
V4 = class({
    zero = function() return v4(0, 0, 0, 0) end, one = function() return v4(1, 1, 1, 1) end,
}, {
    magnitude = function(v) return sqrt(V4.Dot(v, v)) end,
    sqrMagnitude = function(v) return V4.Dot(v, v) end,
})
function V4.New(x, y, z, w) return v4(x or 0, y or 0, z or 0, w or 0) end
function V4:Set(x, y, z, w)
    self.x, self.y, self.z, self.w = x or 0, y or 0, z or 0, w or 0; return self
end
function V4:Clone() return v4(self.x, self.y, self.z, self.w) end
function V4.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end
V4.__add = function(a, b) return v4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w) end
V4.__sub = function(a, b) return v4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w) end
V4.__mul = function(a, b)
    if type(a) == "number" then a, b = b, a end
    if type(b) ~= "number" then error("Vector4 can only be multiplied by a number", 2) end
    return v4(a.x * b, a.y * b, a.z * b, a.w * b)
end
V4.__div = function(a, s) return v4(a.x / s, a.y / s, a.z / s, a.w / s) end
V4.__unm = function(a) return v4(-a.x, -a.y, -a.z, -a.w) end
V4.__eq = function(a, b)
    return abs(a.x - b.x) < eps and abs(a.y - b.y) < eps and abs(a.z - b.z) < eps
        and abs(a.w - b.w) < eps
end
V4.__tostring = function(v) return fmt("(%.2f, %.2f, %.2f, %.2f)", v.x, v.y, v.z, v.w) end

-- Quaternion ----------------------------------------------------------------------------
local Q = class({
    identity = function() return N.New(0, 0, 0, 1) end,
}, {
    eulerAngles = function(q) return N.EulerAngles(q) end,
})
function N.New(x, y, z, w) return setmetatable({x = x, y = y, z = z, w = w}, Q) end
function Q.New(x, y, z, w) return N.New(x or 0, y or 0, z or 0, w or 1) end
function Q:Set(x, y, z, w)
    self.x, self.y, self.z, self.w = x or 0, y or 0, z or 0, w or 1; return self
end
function Q:Clone() return N.New(self.x, self.y, self.z, self.w) end
Q.Euler = N.Euler
Q.AngleAxis = N.AngleAxis
Q.Inverse = N.Inverse
function Q.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w end
Q.__mul = N.Mul
Q.__eq = function(a, b)
    return abs(a.x - b.x) < eps and abs(a.y - b.y) < eps and abs(a.z - b.z) < eps
        and abs(a.w - b.w) < eps
end
Q.__tostring = function(q) return fmt("(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w) end

-- Color ---------------------------------------------------------------------------------
local C
local function col(r, g, b, a) return setmetatable({r = r, g = g, b = b, a = a}, C) end
C = class({
    white = function() return col(1, 1, 1, 1) end, black = function() return col(0, 0, 0, 1) end,
    red = function() return col(1, 0, 0, 1) end, green = function() return col(0, 1, 0, 1) end,
    blue = function() return col(0, 0, 1, 1) end,
    yellow = function() return col(1, 0.92156863, 0.015686275, 1) end,
    cyan = function() return col(0, 1, 1, 1) end, magenta = function() return col(1, 0, 1, 1) end,
    gray = function() return col(0.5, 0.5, 0.5, 1) end, clear = function() return col(0, 0, 0, 0) end,
}, {})
function C.New(r, g, b, a) return col(r or 0, g or 0, b or 0, a or 1) end
function C:Clone() return col(self.r, self.g, self.b, self.a) end
function C.Lerp(a, b, t)
    t = clamp01(t)
    return col(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
               a.a + (b.a - a.a) * t)
end
C.__add = function(a, b) return col(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a) end
C.__sub = function(a, b) return col(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a) end
C.__mul = function(a, b)
    if type(a) == "number" then a, b = b, a end
    if type(b) == "number" then return col(a.r * b, a.g * b, a.b * b, a.a * b) end
    return col(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a)
end
C.__div = function(a, s) return col(a.r / s, a.g / s, a.b / s, a.a / s) end
C.__eq = function(a, b)
    return abs(a.r - b.r) < eps and abs(a.g - b.g) < eps and abs(a.b - b.b) < eps
        and abs(a.a - b.a) < eps
end
C.__tostring = function(c) return fmt("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a) end

Vector2, Vector3, Vector4, Quaternion, Color = V2, V3, V4, Q, C
return V2, V3, V4, Q, C
)lua";

}  // namespace

// Must run before C++ pushes values that scripts use as objects, since it stores their metatables.
// A second call would replace the globals and the stored metatables, while values made earlier
// keep the old ones.
void ValueTypes::Open(lua_State* L) {
    // The height on entry is kept so that both the error paths and the normal end return the stack
    // as they found it.
    int top = lua_gettop(L);
    // The leading = makes Lua show the chunk name as it is, so messages start with ValueTypes and
    // a line number. This step only compiles and leaves the chunk as a function on the stack.
    if (luaL_loadbuffer(L, kValueTypesLua, std::char_traits<char>::length(kValueTypesLua),
                        "=ValueTypes") != 0) {
        // The message is copied first, because cutting the stack releases the Lua string that
        // holds it.
        std::string message = lua_tostring(L, -1);
        lua_settop(L, top);
        throw LuaError(message);
    }
    // This table is the chunk's only argument, called N there. The chunk adds its own N.New, which
    // sets the Quaternion metatable without filling in defaults; the public Quaternion.New fills
    // in 0, 0, 0, 1 before calling it.
    lua_newtable(L);
    // The names must match the fields the chunk reads from N. Most are copied into the class while
    // the chunk runs, so they have to be in place before the call; a misspelt one would leave a
    // nil member and raise no error here.
    const luaL_Reg natives[] = {{"Euler", QuaternionEuler},
                                {"AngleAxis", QuaternionAngleAxis},
                                {"Inverse", QuaternionInverse},
                                {"EulerAngles", QuaternionEulerAngles},
                                {"Mul", QuaternionMul}};
    for (const luaL_Reg& r : natives) {
        lua_pushcfunction(L, r.func);
        lua_setfield(L, -2, r.name);
    }
    // One argument goes in and exactly five results come out. The call has no message handler, so
    // an error carries its text without a traceback.
    if (lua_pcall(L, 1, 5, 0) != 0) {
        std::string message = lua_tostring(L, -1);
        lua_settop(L, top);
        throw LuaError(message);
    }
    // Results top-down: Color, Quaternion, Vector4, Vector3, Vector2.
    const ValueFields::Kind kinds[] = {ValueFields::Kind::Color, ValueFields::Kind::Quaternion,
                                       ValueFields::Kind::Vector4, ValueFields::Kind::Vector3,
                                       ValueFields::Kind::Vector2};
    // Each SetMetatable pops the top value, so the kinds have to be listed in the reverse of the
    // chunk's return order. Color is returned last and taken first; swapping two kinds would give
    // pushed values the methods of another type.
    for (ValueFields::Kind kind : kinds) ValueFields::SetMetatable(L, kind);
    lua_settop(L, top);
}

}  // namespace kiln::lua
