#pragma once

#include "luavm/Lua.h"

namespace kiln::tween {

/// Registers the tween library's classes in the Lua registry: `Tween` (and its kinds
/// `FloatTween`, `Vector3Tween`, `JumpTween`, `RotationTween`), `TweenManager` and
/// `TransformTweens`. Eases are numbers in the order of `Ease`.
void RegisterTweenLua(kiln::lua::Registry& registry);

void RegisterTweenClassLua(kiln::lua::Registry& r);
void RegisterTweenManagerLua(kiln::lua::Registry& r);
void RegisterTransformTweensLua(kiln::lua::Registry& r);

}  // namespace kiln::tween
