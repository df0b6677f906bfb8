// Lua registration of the update front end (global class "AssetsBehaviour"): the members built
// so far.
#include "core/AssetsBehaviour.h"
#include "luabridge/ShellLua.h"
#include "luavm/Lua.h"

void ShellLua::RegisterAssetsBehaviourLua(kiln::lua::Registry& registry) {
    kiln::lua::Class<AssetsBehaviour>(registry, "AssetsBehaviour")
        .func("vmStartUpdate", &AssetsBehaviour::vmStartUpdate)
        .func("CreateLoadPanel", &AssetsBehaviour::CreateLoadPanel)
        .func("SetLoadPanelIsNormalLoader", &AssetsBehaviour::SetLoadPanelIsNormalLoader)
        .func("DestroyLoadPanel", &AssetsBehaviour::DestroyLoadPanel)
        .func("ClearWindow", &AssetsBehaviour::ClearWindow)
        .func("Step", &AssetsBehaviour::Step)
        .func("Quit", &AssetsBehaviour::Quit)
        .prop("instance", &AssetsBehaviour::instance)
        .var("isShowLoadingPanel", &AssetsBehaviour::isShowLoadingPanel);
}
