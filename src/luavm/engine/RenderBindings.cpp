// The renderers, materials, shaders and property blocks as the scripts see them. Renderers are
// components (weak handles); a property block is a plain value owned by its handle.
#include <string>
#include <vector>

#include "engine/Material.h"
#include "engine/Shader.h"
#include "engine/Texture2D.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "luavm/Class.h"
#include "luavm/Registry.h"
#include "luavm/engine/EngineBindings.h"
#include "luavm/engine/EngineStacks.h"

namespace kiln::lua {

// Members given with func are called by scripts, while those given with prop are read like fields.
// That is why a renderer's HasPropertyBlock is read without parentheses, but a block's HasProperty
// is called with an argument list.
void EngineBindings::RegisterRender(Registry& registry) {
    using engine::Material;
    using engine::MaterialPropertyBlock;
    using engine::Renderer;
    using engine::Shader;

    Class<Shader>(registry, "Shader").func("Find", &Shader::Find);
    // The unary plus turns the lambda into a plain function pointer. It takes no material, so
    // scripts write Material.New(shader) with a dot. shaderName has a getter and no setter.
    Class<Material>(registry, "Material")
        .func(
            "New", +[](Shader* shader) { return Material::Create(shader); })
        .prop("shaderName", &Material::ShaderName);
    // The empty ctor list declares a constructor without arguments; a block starts that way and is
    // filled through the Set functions.
    Class<MaterialPropertyBlock>(registry, "MaterialPropertyBlock")
        .ctor<>()
        .func("SetFloat", &MaterialPropertyBlock::SetFloat)
        .func("GetFloat", &MaterialPropertyBlock::GetFloat)
        .func("SetColor", &MaterialPropertyBlock::SetColor)
        .func("GetColor", &MaterialPropertyBlock::GetColor)
        .func("SetVector", &MaterialPropertyBlock::SetVector)
        .func("GetVector", &MaterialPropertyBlock::GetVector)
        .func("SetTexture", &MaterialPropertyBlock::SetTexture)
        .func("GetTexture", &MaterialPropertyBlock::GetTexture)
        .func("HasProperty", &MaterialPropertyBlock::HasProperty)
        .func("Clear", &MaterialPropertyBlock::Clear)
        .prop("isEmpty", &MaterialPropertyBlock::IsEmpty);
    // Of the four material properties, material is the one registered without a setter; the other
    // three can be assigned.
    Class<Renderer>(registry, "Renderer")
        .base<engine::Component>()
        .prop("sharedMaterials", &Renderer::GetSharedMaterials, &Renderer::SetSharedMaterials)
        .prop("sharedMaterial", &Renderer::GetSharedMaterial, &Renderer::SetSharedMaterial)
        .prop("materials", &Renderer::GetMaterials, &Renderer::SetMaterials)
        .prop("material", &Renderer::GetMaterial)
        .func("GetPropertyBlock", &Renderer::GetPropertyBlock)
        .func("SetPropertyBlock", &Renderer::SetPropertyBlock)
        .prop("HasPropertyBlock", &Renderer::HasPropertyBlock);
    // Both concrete renderers add no members of their own and rely on the Renderer base for all of
    // them.
    Class<engine::MeshRenderer>(registry, "MeshRenderer").base<Renderer>();
    Class<engine::SkinnedMeshRenderer>(registry, "SkinnedMeshRenderer").base<Renderer>();
}

}  // namespace kiln::lua
