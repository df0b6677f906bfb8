// The engine's content objects as the scripts see them: "Asset" (the base of every loaded
// asset), one table per asset kind (so a handed-out asset keeps its own kind in Lua) and
// "AssetBundle" (a loaded bundle). Both are engine objects, so their handles are
// weak: a bundle unloaded (or an asset destroyed) behaves as nil afterwards.
#include <string>

#include "engine/AnimationClip.h"
#include "engine/AnimatorController.h"
#include "engine/AnimatorOverrideController.h"
#include "engine/Asset.h"
#include "engine/AssetBundle.h"
#include "engine/AudioClip.h"
#include "engine/Font.h"
#include "engine/Material.h"
#include "engine/Object.h"
#include "engine/ObjectTemplate.h"
#include "engine/Shader.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"
#include "engine/VideoClip.h"
#include "luavm/Class.h"
#include "luavm/Registry.h"
#include "luavm/engine/EngineBindings.h"
#include "luavm/engine/EngineStacks.h"

namespace kiln::lua {

void EngineBindings::RegisterAssets(Registry& registry) {
    using engine::Asset;
    using engine::AssetBundle;
    Class<Asset>(registry, "Asset").base<engine::Object>();
    Class<engine::TextAsset>(registry, "TextAsset")
        .base<Asset>()
        .prop("text", &engine::TextAsset::Text);
    Class<engine::Texture2D>(registry, "Texture2D")
        .base<Asset>()
        .prop("width", &engine::Texture2D::Width)
        .prop("height", &engine::Texture2D::Height);
    Class<engine::Material>(registry, "Material")
        .base<Asset>()
        .prop("renderQueue", &engine::Material::RenderQueue);
    Class<engine::Shader>(registry, "Shader").base<Asset>();
    Class<engine::AudioClip>(registry, "AudioClip")
        .base<Asset>()
        .prop("length", &engine::AudioClip::Length)
        .prop("channels", &engine::AudioClip::Channels)
        .prop("frequency", &engine::AudioClip::Frequency);
    Class<engine::AnimationClip>(registry, "AnimationClip")
        .base<Asset>()
        .prop("length", &engine::AnimationClip::Length);
    Class<engine::AnimatorController>(registry, "AnimatorController").base<Asset>();
    Class<engine::AnimatorOverrideController>(registry, "AnimatorOverrideController").base<Asset>();
    Class<engine::Font>(registry, "Font").base<Asset>();
    Class<engine::VideoClip>(registry, "VideoClip")
        .base<Asset>()
        .prop("length", &engine::VideoClip::Length);
    Class<engine::ObjectTemplate>(registry, "ObjectTemplate").base<Asset>();
    Class<AssetBundle>(registry, "AssetBundle")
        .base<engine::Object>()
        .func("GetAllAssetNames", &AssetBundle::GetAllAssetNames)
        .func("LoadAsset",
              static_cast<Asset* (AssetBundle::*)(const std::string&)>(&AssetBundle::LoadAsset))
        .func("Unload", &AssetBundle::Unload);
}

}  // namespace kiln::lua
