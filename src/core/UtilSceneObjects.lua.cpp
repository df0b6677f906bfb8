// Lua registration of Util's scene-object half (the global class "Util", whose first half
// registers in Util.lua.cpp).
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CoreLua.h"
#include "core/Util.h"
#include "engine/AssetBundle.h"
#include "engine/Color.h"
#include "engine/ObjectTemplate.h"
#include "engine/SceneObject.h"
#include "engine/Texture2D.h"
#include "engine/Transform.h"
#include "engine/render/Renderer.h"
#include "luavm/Lua.h"

namespace Core {

namespace {

namespace eng = kiln::engine;
using Components = std::vector<eng::Component*>;

// FindForSubName(cs, subName): nil for `cs` is the absent array, which the overload choice
// cannot tell from an empty one.
int FindForSubName(lua_State* L) {
    if (lua_gettop(L) != 2 || lua_type(L, 2) != LUA_TSTRING ||
        !(lua_isnil(L, 1) || kiln::lua::Stack<Components>::Is(L, 1)))
        throw std::invalid_argument("invalid arguments to method: Util.FindForSubName");
    const std::string subName = kiln::lua::Stack<std::string>::Get(L, 2);
    eng::Component* found = nullptr;
    if (lua_isnil(L, 1)) {
        found = Util::FindForSubName(nullptr, subName);
    } else {
        const Components cs = kiln::lua::Stack<Components>::Get(L, 1);
        found = Util::FindForSubName(&cs, subName);
    }
    kiln::lua::Stack<eng::Component*>::Push(L, found);
    return 1;
}

// AddClick(go, luafuc): any value is taken as the handler; a click on it fails when it is no
// function.
int AddClick(lua_State* L) {
    if (lua_gettop(L) != 2 || !(lua_isnil(L, 1) || kiln::lua::Stack<eng::SceneObject*>::Is(L, 1)))
        throw std::invalid_argument("invalid arguments to method: Util.AddClick");
    Util::AddClick(kiln::lua::Stack<eng::SceneObject*>::Get(L, 1), kiln::lua::LuaFunction(L, 2));
    return 0;
}

}  // namespace

void CoreLua::RegisterUtilSceneObjectsLua(kiln::lua::Registry& registry) {
    using S = const std::string&;
    using Go = eng::SceneObject*;
    using Trs = eng::Transform*;
    using Comp = eng::Component*;
    using V3 = const eng::Vector3&;
    using Tex = eng::Texture2D*;
    kiln::lua::Class<Util>(registry, "Util")
        .func("Get", static_cast<Comp (*)(Go, S)>(&Util::Get))
        .func("Get", static_cast<Comp (*)(Trs, S)>(&Util::Get))
        .func("Child", static_cast<Go (*)(Go, S)>(&Util::Child))
        .func("Child", static_cast<Go (*)(Trs, S)>(&Util::Child))
        .func("Peer", static_cast<Go (*)(Go, S)>(&Util::Peer))
        .func("Peer", static_cast<Go (*)(Trs, S)>(&Util::Peer))
        .func("Vibrate", &Util::Vibrate)
        .func("ClearChild", &Util::ClearChild)
        .func("AddClick", &CoreLua::Guarded<&AddClick>)
        .func("LoadAsset", &Util::LoadAsset)
        .func("AddComponent", &Util::AddComponent)
        .func("LoadPrefab", &Util::LoadPrefab)
        .func("SetPos", static_cast<void (*)(Go, V3)>(&Util::SetPos))
        .func("SetPos", static_cast<void (*)(Comp, V3)>(&Util::SetPos))
        .func("SetPos", static_cast<void (*)(Go, float, float, float)>(&Util::SetPos))
        .func("SetPos", static_cast<void (*)(Comp, float, float, float)>(&Util::SetPos))
        .func("SetPos", static_cast<void (*)(Comp, Trs, float, float, float)>(&Util::SetPos))
        .func("SetRotation", static_cast<void (*)(Go, float, float, float)>(&Util::SetRotation))
        .func("SetRotation", static_cast<void (*)(Comp, float, float, float)>(&Util::SetRotation))
        .func("SetLocalRotation",
              static_cast<void (*)(Go, float, float, float)>(&Util::SetLocalRotation))
        .func("SetLocalRotation",
              static_cast<void (*)(Comp, float, float, float)>(&Util::SetLocalRotation))
        .func("SetLocalPos", static_cast<void (*)(Comp, float, float, float)>(&Util::SetLocalPos))
        .func("SetLocalPos", static_cast<void (*)(Comp, V3)>(&Util::SetLocalPos))
        .func("SetLocalPos", static_cast<void (*)(Go, float, float, float)>(&Util::SetLocalPos))
        .func("SetLocalPos", static_cast<void (*)(Go, V3)>(&Util::SetLocalPos))
        .func("Translate", &Util::Translate)
        .func("SetLocalScale", static_cast<void (*)(Go, float, float, float)>(&Util::SetLocalScale))
        .func("SetLocalScale",
              static_cast<void (*)(Comp, float, float, float)>(&Util::SetLocalScale))
        .func("RecursiveSetLayer", &Util::RecursiveSetLayer)
        .func("FindForSubName", &CoreLua::Guarded<&FindForSubName>)
        .func("SetRoleMainColor", &Util::SetRoleMainColor)
        .func("GetTexture2DFromPath", &Util::GetTexture2DFromPath)
        .func("SetShaderTexture", static_cast<void (*)(Go, S, Tex)>(&Util::SetShaderTexture))
        .func("SetShaderTexture",
              static_cast<void (*)(eng::SkinnedMeshRenderer*, S, Tex)>(&Util::SetShaderTexture))
        .func("SetShaderTexture",
              static_cast<void (*)(eng::MeshRenderer*, S, Tex)>(&Util::SetShaderTexture))
        .func("SetShaderTexture",
              static_cast<void (*)(eng::Renderer*, S, Tex)>(&Util::SetShaderTexture))
        .func("SetMaterialToGo", &Util::SetMaterialToGo);
}

}  // namespace Core
