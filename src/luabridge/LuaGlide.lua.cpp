// Lua table "LuaGlide": the tween shortcuts as static functions, and "New".
#include "luabridge/LuaGlide.h"
#include "engine/Transform.h"
#include "luavm/Lua.h"

void LuaGlide::RegisterLua(kiln::lua::Registry& registry) {
    using G = LuaGlide;
    // The strings are the names scripts call, so renaming one breaks scripts while the C++ still
    // builds. Arguments follow the C++ signatures, so reordering parameters there changes the Lua
    // call as well.
    kiln::lua::Class<G>(registry, "LuaGlide")
        .ctor<>()
        .func("DOLocalMoveY", &G::DOLocalMoveY)
        .func("DOKill", &G::DOKill)
        .func("OnComplete", &G::OnComplete)
        .func("DOMove", &G::DOMove)
        .func("DOLocalMove", &G::DOLocalMove)
        .func("DOFloat", &G::DOFloat)
        .func("DOJump", &G::DOJump)
        .func("DOScale", &G::DOScale)
        .func("DoLocalRotate", &G::DoLocalRotate)
        .func("DoVector3", &G::DoVector3);
}
