// The engine's content objects as the scripts see them: "Asset" (the base of every loaded
// asset) and "AssetBundle" (a loaded bundle). Both are engine objects, so their handles are
// weak: a bundle unloaded (or an asset destroyed) behaves as nil afterwards.
#include <string>

#include "engine/Asset.h"
#include "engine/AssetBundle.h"
#include "engine/Object.h"
#include "luavm/Class.h"
#include "luavm/Registry.h"
#include "luavm/engine/EngineBindings.h"
#include "luavm/engine/EngineStacks.h"

namespace kiln::lua {

void EngineBindings::RegisterAssets(Registry& registry) {
    using engine::Asset;
    using engine::AssetBundle;
    Class<Asset>(registry, "Asset").base<engine::Object>();
    Class<AssetBundle>(registry, "AssetBundle")
        .base<engine::Object>()
        .func("GetAllAssetNames", &AssetBundle::GetAllAssetNames)
        .func("LoadAsset",
              static_cast<Asset* (AssetBundle::*)(const std::string&)>(&AssetBundle::LoadAsset))
        .func("Unload", &AssetBundle::Unload);
}

}  // namespace kiln::lua
