// Renderers, property blocks, materials made from shaders, the engine's shader lookup and blank
// or loaded textures.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "asset_test_fixture.h"
#include "engine/ComponentRegistry.h"
#include "engine/Material.h"
#include "engine/SceneObject.h"
#include "engine/Shader.h"
#include "engine/Texture2D.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureFormat.h"
#include "support/BundleBuilder.h"

namespace kiln::engine {
namespace {

using assettest::PlayerTest;

// Every test here also has the player inherited from PlayerTest, which the material test steps by
// hand.
class RenderTest : public PlayerTest {
protected:
    // Builds a shader from a record that holds just a name and gives its ownership to
    // Asset::Adopt. The returned pointer is borrowed, so tests must not delete it.
    Shader* MakeShader(const std::string& name) {
        return Asset::Adopt(std::make_unique<Shader>(ShaderRecord{name}));
    }
};

TEST_F(RenderTest, PropertyBlockDefaultsAndCopies) {
    MaterialPropertyBlock block;
    EXPECT_TRUE(block.IsEmpty());
    // A name that was never set reads as a zero value instead of failing, and the colour's alpha
    // is zero too.
    EXPECT_EQ(block.GetColor("_Color"), Color(0, 0, 0, 0));
    EXPECT_EQ(block.GetFloat("_X"), 0.0f);
    EXPECT_EQ(block.GetTexture("_MainTex"), nullptr);
    Texture2D* tex = Texture2D::Create(2, 2, "RGBA32", false);
    block.SetTexture("_MainTex", tex);
    block.SetColor("_Color", Color::White());
    SceneObject* o = SceneObject::Create("o");
    auto* r = o->AddComponent<MeshRenderer>();
    EXPECT_FALSE(r->HasPropertyBlock());
    r->SetPropertyBlock(block);
    block.Clear();
    EXPECT_TRUE(r->HasPropertyBlock());  // the renderer keeps its own copy
    MaterialPropertyBlock read;
    // A leftover value that must be gone after GetPropertyBlock, which shows that the call
    // overwrites rather than merges.
    read.SetFloat("_Old", 1);
    r->GetPropertyBlock(read);  // replaces what the block held
    EXPECT_FALSE(read.HasProperty("_Old"));
    EXPECT_EQ(read.GetTexture("_MainTex"), tex);
    // Destroying the texture does not remove the entry. GetTexture gives null while HasProperty
    // stays true, so the two calls answer different questions.
    Object::DestroyImmediate(tex);
    EXPECT_EQ(read.GetTexture("_MainTex"), nullptr);
    EXPECT_TRUE(read.HasProperty("_MainTex"));
}

TEST_F(RenderTest, OwnMaterialCopiesLeaveTheSharedOnesAlone) {
    Shader* shader = MakeShader("Plain");
    Material* shared = Material::Create(shader);
    EXPECT_EQ(shared->ShaderName(), "Plain");
    EXPECT_THROW(Material::Create(nullptr), std::invalid_argument);
    SceneObject* o = SceneObject::Create("o");
    auto* r = o->AddComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(r->GetMaterial(), nullptr);
    // The null slot is deliberate: it has to survive both the shared list and the later copy of
    // the first material.
    r->SetSharedMaterials({shared, nullptr});
    EXPECT_EQ(r->GetSharedMaterial(), shared);
    // The first GetMaterial call clones slot 0 and puts the clone in the renderer's own list.
    // GetSharedMaterials therefore changes from {shared, nullptr} to {own, nullptr}, and later
    // calls return the same clone.
    Material* own = r->GetMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->GetName(), "Plain(Clone)");
    EXPECT_EQ(r->GetMaterials().front(), own);  // made once
    EXPECT_EQ(r->GetSharedMaterials(), (std::vector<Material*>{own, nullptr}));
    own->SetFloat("_Glow", 2);
    // The property was never set on the shared material, so it still reads 0 after the clone was
    // given 2.
    EXPECT_EQ(shared->GetFloat("_Glow"), 0.0f);
    // A handle can report that its object is gone, which a raw pointer cannot, so it is taken
    // before the destruction.
    Handle<Material> ownHandle(own);
    Object::DestroyImmediate(o);
    player.Step(0.02f);
    EXPECT_FALSE(ownHandle);     // the copy goes with its renderer, at the end of the frame
    EXPECT_NE(shared, nullptr);  // the shared material stays
    EXPECT_FALSE(shared->IsDestroyed());
}

TEST_F(RenderTest, ShaderLookupAndRegisteredRenderers) {
    EXPECT_EQ(Shader::Find("Kiln/Toon"), nullptr);
    Shader* first = MakeShader("Kiln/Toon");
    // A second shader with the same name does not replace the first in lookups.
    MakeShader("Kiln/Toon");
    EXPECT_EQ(Shader::Find("Kiln/Toon"), first);
    // Shader names are matched with their case, unlike resource paths and scene names.
    EXPECT_EQ(Shader::Find("kiln/toon"), nullptr);
    // Done before the string forms of AddComponent below, which have to turn a type name into a
    // component.
    RegisterRenderComponents();
    SceneObject* o = SceneObject::Create("o");
    EXPECT_NE(dynamic_cast<MeshRenderer*>(o->AddComponent("MeshRenderer")), nullptr);
    EXPECT_NE(dynamic_cast<SkinnedMeshRenderer*>(o->AddComponent("SkinnedMeshRenderer")), nullptr);
    EXPECT_EQ(o->GetComponent("SkinnedMeshRenderer")->TypeName(), "SkinnedMeshRenderer");
}

TEST_F(RenderTest, BlankAndLoadedTextures) {
    EXPECT_TRUE(TextureFormat::IsName("ETC2_RGBA8"));
    EXPECT_FALSE(TextureFormat::IsName("rgba32"));
    EXPECT_THROW(Texture2D::Create(4, 4, "Nope", false), std::invalid_argument);
    EXPECT_THROW(Texture2D::Create(0, 4, "RGBA32", false), std::invalid_argument);
    Texture2D* t = Texture2D::Create(4, 2, "RGB24", false);
    EXPECT_FALSE(t->HasMipmaps());
    EXPECT_EQ(t->Format(), "RGB24");
    const TexturePixels* blank = t->GetPixels();
    ASSERT_NE(blank, nullptr);
    // Decoded pixels take four bytes each even though the format is RGB24, so a blank 4 by 2
    // texture has 4 * 2 * 4 = 32 zero bytes.
    EXPECT_EQ(blank->rgba, std::vector<std::uint8_t>(4 * 2 * 4, 0));
    std::string error;
    // Three bytes are not an image. The failed load fills in the error and leaves the old width of
    // 4 in place.
    EXPECT_FALSE(t->LoadImage({1, 2, 3}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(t->Width(), 4);
    ASSERT_TRUE(t->LoadImage(kiln::test::BundleBuilder::MakePng(3, 5)));
    EXPECT_EQ(t->Width(), 3);
    EXPECT_EQ(t->Height(), 5);
    // With four bytes per pixel, index 4 is the first byte of the second pixel in row 0.
    EXPECT_EQ(t->GetPixels()->rgba[4], 16);  // pixel (1, 0) has red 16
    ASSERT_TRUE(t->LoadImage(kiln::test::BundleBuilder::MakeJpeg(8, 8)));
    EXPECT_EQ(t->Width(), 8);
}

}  // namespace
}  // namespace kiln::engine
