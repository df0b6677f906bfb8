// Lua registration of GameUtility (class "Tovi.Utils.GameUtility").
#include "core/GameUtility.h"
#include "core/CoreLua.h"
#include "luavm/Lua.h"

namespace Core {

void CoreLua::RegisterGameUtilityLua(kiln::lua::Registry& registry) {
    using Tovi::Utils::GameUtility;
    kiln::lua::Class<GameUtility>(registry, "Tovi.Utils.GameUtility")
        .ctor<>()
        .func("FindChild", static_cast<kiln::engine::Transform* (*)(kiln::engine::SceneObject*,
                                                                    const std::string&)>(
                               &GameUtility::FindChild))
        .func("AddChildToTarget", &GameUtility::AddChildToTarget)
        .func("SetChildLayer", &GameUtility::SetChildLayer)
        .func("Distance", &GameUtility::Distance);
}

}  // namespace Core
