#pragma once

#include <lua.hpp>

namespace kiln::lua {

// The engine's value types as Lua tables: the global tables `Vector2`, `Vector3`, `Vector4`,
// `Quaternion` and `Color`, each the metatable of its values.
//
//   local v = Vector3.New(1, 2, 3)        -- also Vector3(1, 2, 3); fields x, y, z
//   local w = (v + Vector3.up) * 2        -- + - (and * / by a number), unary -, ==, tostring
//   v.magnitude, v.sqrMagnitude, v.normalized, v:Normalize(), v:Clone(), v:Set(x, y, z)
//   Vector3.Dot(a, b), Vector3.Cross(a, b), Vector3.Distance(a, b), Vector3.Lerp(a, b, t),
//   Vector3.Scale(a, b); Vector3.zero, one, up, down, left, right, forward, back (new each read)
//   Quaternion.Euler(x, y, z) or Euler(v), Quaternion.AngleAxis(deg, axis), Quaternion.Inverse,
//   Quaternion.identity, q.eulerAngles, q * q, q * v (rotates the vector)
//   Color.New(r, g, b [, a]), Color.white, black, red, green, blue, yellow, cyan, magenta, gray,
//   clear, Color.Lerp(a, b, t)
// Equality compares the fields within 1e-5. The rotation maths is the engine's own, so Lua and
// C++ agree on Euler conventions.
class ValueTypes {
public:
    // Creates the tables in L and keeps them as the metatables of pushed values.
    static void Open(lua_State* L);
};

}  // namespace kiln::lua
