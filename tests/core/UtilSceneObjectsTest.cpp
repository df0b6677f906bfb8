// Util's scene-object half driven from Lua on a headless scene: lookups and structure, loading,
// every transform setter form, and the renderer operations through property blocks.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/AssetMgr.h"
#include "assets/Resourcer.h"
#include "assets/assetmgr_fixture.h"
#include "core/UtilSceneObjects.h"
#include "engine/AssetBundle.h"
#include "engine/BoxCollider.h"
#include "engine/BuiltinComponents.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Shader.h"
#include "engine/Texture2D.h"
#include "engine/render/Renderer.h"
#include "luavm/engine/EngineBindings.h"
#include "scene_lua_fixture.h"
#include "support/BundleBuilder.h"
#include "support/CapturedLog.h"
#include "support/FixtureBundles.h"
#include "support/LogCatcher.h"
#include "support/ScriptVm.h"
#include "uikit/UICamera.h"
#include "uikit/UIPanel.h"
#include "uikit/UIRoot.h"
#include "uikit/UIWidget.h"

using kiln::engine::Asset;
using kiln::engine::SceneObject;
using kiln::engine::Shader;
using kiln::engine::ShaderRecord;
using kiln::test::BundleBuilder;

namespace {

// hero -> body (skinned), cape (skinned) -> clasp; hero -> hidden (inactive, skinned);
// a second root "peer" beside nothing, and "box" with a mesh renderer.
constexpr const char* kScene = R"(
function make(name, parent)
  local o = SceneObject.Create(name)
  if parent then o.transform.parent = parent.transform end
  return o
end
hero = make("hero"); body = make("body", hero); cape = make("cape", hero)
clasp = make("clasp", cape); hidden = make("hidden", hero)
sword = make("sword", hero)
)";

// Builds the object tree afresh for each test and leaves its objects in Lua globals, which the
// steps then use by name. The tree holds bare objects, so a test adds the components it needs.
class UtilSceneTest : public scenelua::SceneLuaTest {
protected:
    void SetUp() override {
        // The base goes first because Run needs the Lua state it sets up. A failed assertion here
        // keeps the test body from running.
        SceneLuaTest::SetUp();
        ASSERT_EQ(Run(kScene), "");
    }
};

TEST_F(UtilSceneTest, LookupsAndStructure) {
    // A missing component or path gives nil, while a missing object is an error. Peer resolves its
    // path from the parent, so body reaches 'cape/clasp' through hero, and hero itself, being a
    // root, has no parent to start from. In FindForSubName, 'a' occurs in both cape and clasp and
    // the later one is returned, and 'A' matches nothing because case counts. An expected error
    // may be just a part of the message, as with Other.MeshRenderer.
    RunSteps({
        {"r = body:AddComponent('SkinnedMeshRenderer'); assert(r ~= nil)", ""},
        {"assert(Util.Get(body, 'SkinnedMeshRenderer') == r)", ""},
        {"assert(Util.Get(body.transform, 'SkinnedMeshRenderer') == r)", ""},
        {"assert(Util.Get(body, 'MeshRenderer') == nil)", ""},
        {"assert(Util.Get(body, 'Transform') == body.transform)", ""},
        {"Util.Get(nil, 'Transform')", "Util.Get: the object is missing"},
        {"assert(Util.Child(hero, 'cape/clasp') == clasp)", ""},
        {"assert(Util.Child(hero.transform, 'cape') == cape)", ""},
        {"assert(Util.Child(hero, 'nobody') == nil)", ""},
        {"Util.Child(nil, 'x')", "Util.Child: the object is missing"},
        {"assert(Util.Peer(body, 'cape/clasp') == clasp)", ""},
        {"assert(Util.Peer(cape.transform, 'body') == body)", ""},
        {"assert(Util.Peer(body, 'none') == nil)", ""},
        {"Util.Peer(hero, 'x')", "Util.Peer: the parent is missing"},
        {"Util.Peer(nil, 'x')", "Util.Peer: the object is missing"},
        // The later of two matches wins; destroyed or unmatched give nil.
        {"local t = {body.transform, cape.transform, clasp.transform}\n"
         "assert(Util.FindForSubName(t, 'ca') == cape.transform)\n"
         "assert(Util.FindForSubName(t, 'a') == clasp.transform)\n"
         "assert(Util.FindForSubName(t, 'A') == nil and Util.FindForSubName({}, 'a') == nil)",
         ""},
        {"Util.FindForSubName(nil, 'a')", "Util.FindForSubName: the array is missing"},
        {"Util.FindForSubName(1, 'a')", "invalid arguments to method: Util.FindForSubName"},
        {"hero.layer = 1; Util.RecursiveSetLayer(hero, 9)", ""},
        {"assert(hero.layer == 9 and body.layer == 9 and clasp.layer == 9 and hidden.layer == 9)",
         ""},
        {"Util.RecursiveSetLayer(nil, 3)", ""},
        {"m = Util.AddComponent(sword, 'Kiln', 'MeshRenderer'); assert(Util.Get(sword, "
         "'MeshRenderer') == m)",
         ""},
        {"Util.AddComponent(sword, 'Kiln', 'NoSuchThing')",
         "Util.AddComponent: there is no component type Kiln.NoSuchThing in the code module Kiln"},
        {"Util.AddComponent(sword, 'Other', 'MeshRenderer')",
         "no component type Other.MeshRenderer"},
        {"Util.AddComponent(nil, 'Kiln', 'MeshRenderer')",
         "Util.AddComponent: the object is missing"},
        {"Util.Vibrate()", ""},
        {"Util.ClearChild(nil); Util.ClearChild(hero.transform)", ""},
        // Destruction waits for the end of the frame.
        {"assert(hero.transform.childCount == 4)", ""},
    });
    // The four children, body, cape, hidden and sword, still count until this frame ends. After it
    // the Lua variable cape still exists, but IsNull reports its object as gone.
    Frames(1);
    EXPECT_EQ(Run("assert(hero.transform.childCount == 0 and IsNull(cape))"), "");
}

TEST_F(UtilSceneTest, TypedFormsForTheShell) {
    SceneObject* hero = SceneObject::Find("hero");
    ASSERT_NE(hero, nullptr);
    // Add does not pile up components of one type: the second call returns a new renderer, and
    // once a frame has passed a single one is left on the object. Both the object and the
    // transform form act on hero here.
    auto* first = Util::Add<kiln::engine::MeshRenderer>(hero);
    ASSERT_NE(first, nullptr);
    auto* second = Util::Add<kiln::engine::MeshRenderer>(hero->GetTransform());
    EXPECT_NE(first, second);
    Frames(1);
    EXPECT_EQ(hero->GetComponents<kiln::engine::MeshRenderer>().size(), 1u);
    // The cast picks the overload, since a bare nullptr would fit both the object and the
    // transform form.
    EXPECT_EQ(Util::Add<kiln::engine::MeshRenderer>(static_cast<SceneObject*>(nullptr)), nullptr);

    SceneObject* clasp = SceneObject::Find("clasp");
    auto* r = clasp->AddComponent<kiln::engine::SkinnedMeshRenderer>();
    EXPECT_EQ(Util::Get<kiln::engine::SkinnedMeshRenderer>(hero, "cape/clasp"), r);
    EXPECT_EQ(Util::Get<kiln::engine::SkinnedMeshRenderer>(hero->GetTransform(), "none"), nullptr);
    EXPECT_EQ(Util::Get<kiln::engine::SkinnedMeshRenderer>(static_cast<SceneObject*>(nullptr), "x"),
              nullptr);
    // Starting from a component, the path is resolved from the object that owns it, here hero.
    // This form throws when the path is not found, where the object and transform forms return
    // null, so the two are not interchangeable for optional children.
    EXPECT_EQ(Util::Get<kiln::engine::SkinnedMeshRenderer>(second, "cape/clasp"), r);
    EXPECT_THROW(Util::Get<kiln::engine::SkinnedMeshRenderer>(second, "none"),
                 std::invalid_argument);
}

TEST_F(UtilSceneTest, EveryTransformSetterForm) {
    // State carries over from step to step, so moving one shifts the numbers of those after it.
    // With hero at (10, 0, 0) and scaled by 2, local x = 1 lands at world 10 + 2 * 1 = 12, and
    // local z = 2 at world 4. Once hero is turned 90 degrees, a local turn of 30 reads as 120 in
    // the world. Translate moves body by exactly 1 although its parent is scaled by 2, so the
    // distance is in world units. A missing target or reference transform leaves everything as it
    // was.
    RunSteps({
        {"function near(v, x, y, z) return math.abs(v.x - x) + math.abs(v.y - y) + "
         "math.abs(v.z - z) < 1e-4 end",
         ""},
        {"hero.transform.position = Vector3(10, 0, 0); hero.transform.localScale = Vector3(2, 2, "
         "2)",
         ""},
        {"Util.SetPos(body, Vector3(1, 2, 3)); assert(near(body.transform.position, 1, 2, 3))", ""},
        {"Util.SetPos(body.transform, Vector3(4, 5, 6)); assert(near(body.transform.position, 4, "
         "5, 6))",
         ""},
        {"Util.SetPos(body, 7, 8, 9); assert(near(body.transform.position, 7, 8, 9))", ""},
        {"Util.SetPos(body.transform, 1, 1, 1); assert(near(body.transform.position, 1, 1, 1))",
         ""},
        // Offset from a reference transform at (1, 2, 3) by (0, 1, 0).
        {"cape.transform.position = Vector3(1, 2, 3); Util.SetPos(body.transform, cape.transform, "
         "0, "
         "1, 0)\n"
         "assert(near(body.transform.position, 1, 3, 3))",
         ""},
        {"Util.SetPos(body.transform, nil, 5, 5, 5); assert(near(body.transform.position, 1, 3, "
         "3))",
         ""},
        {"Util.SetPos(nil, 1, 2, 3); Util.SetPos(nil, Vector3(1, 2, 3))", ""},
        // Local positions under the scaled parent at (10, 0, 0).
        {"Util.SetLocalPos(body.transform, 1, 0, 0); assert(near(body.transform.position, 12, 0, "
         "0))",
         ""},
        {"Util.SetLocalPos(body.transform, Vector3(0, 1, 0)); "
         "assert(near(body.transform.localPosition, "
         "0, 1, 0))",
         ""},
        {"Util.SetLocalPos(body, 0, 0, 2); assert(near(body.transform.position, 10, 0, 4))", ""},
        {"Util.SetLocalPos(body, Vector3(3, 0, 0)); assert(near(body.transform.localPosition, 3, "
         "0, "
         "0))",
         ""},
        {"hero.transform.eulerAngles = Vector3(0, 90, 0)", ""},
        {"Util.SetRotation(body, 0, 45, 0); assert(near(body.transform.eulerAngles, 0, 45, 0))",
         ""},
        {"Util.SetRotation(body.transform, 10, 0, 0); assert(near(body.transform.eulerAngles, 10, "
         "0, "
         "0))",
         ""},
        {"Util.SetLocalRotation(body, 0, 30, 0)\n"
         "assert(near(body.transform.localEulerAngles, 0, 30, 0) and "
         "near(body.transform.eulerAngles, 0, 120, 0))",
         ""},
        {"Util.SetLocalRotation(body.transform, 0, 0, 20); "
         "assert(near(body.transform.localEulerAngles, "
         "0, 0, 20))",
         ""},
        // Along the object's own axes: turned 90 degrees about y, its x axis is the world's -z.
        {"Util.SetLocalRotation(body, 0, 0, 0); body.transform.localScale = Vector3(1, 1, 1)\n"
         "local p = body.transform.position; Util.Translate(body.transform, 1, 0, 0)\n"
         "local q = body.transform.position; local d = q - p; assert(near(d, 0, 0, -1), "
         "tostring(d))",
         ""},
        {"Util.SetLocalScale(body, 2, 3, 4); assert(near(body.transform.localScale, 2, 3, 4))", ""},
        {"Util.SetLocalScale(body.transform, 1, 2, 1); assert(near(body.transform.localScale, 1, "
         "2, 1))",
         ""},
        {"Util.SetRotation(nil, 1, 2, 3); Util.SetLocalScale(nil, 1, 1, 1); Util.Translate(nil, 1, "
         "1, "
         "1)",
         ""},
        {"Util.SetPos(body, 'a', 2, 3)", "invalid arguments to method: Util.SetPos"},
    });
}

TEST_F(UtilSceneTest, LoadingTemplates) {
    BundleBuilder resources("resources");
    resources.Template("Prefabs/Box", {{"name", "Box"}});
    // The bundle has to be in the package before the first LoadPrefab step looks for it. The
    // loaded template is named after the requested path, 'Prefabs/Box', although its record says
    // 'Box'.
    shell->package.Write("resources/resources.kiln3d", resources.Build());
    kiln::engine::AssetBundle* bundle =
        kiln::engine::AssetBundle::LoadFromFile(kiln::test::FixtureBundles::Template().string());
    ASSERT_NE(bundle, nullptr);
    // The bundle is opened in C++, so a small Lua function stores it in a global that the steps
    // can name.
    ASSERT_EQ(Run("function UseBundle(b) bundle = b end"), "");
    lua->GetFunction("UseBundle").Call(bundle);
    RunSteps({
        {"local t = Util.LoadAsset(bundle, 'fire'); assert(t ~= nil and t.name == 'fire')", ""},
        {"assert(Util.LoadAsset(bundle, 'water') == nil)", ""},
        {"Util.LoadAsset(nil, 'fire')", "Util.LoadAsset: the bundle is missing"},
        {"local p = Util.LoadPrefab('Prefabs/Box'); assert(p ~= nil and p.name == 'Prefabs/Box')",
         ""},
        {"assert(Util.LoadPrefab('Prefabs/None') == nil)", ""},
    });
    // Unloaded last, because the steps above read their templates from it.
    bundle->Unload(true);
}

// A plain widget to click on.
class ClickBox : public kiln::uikit::UIWidget {
public:
    ClickBox() = default;
};

// A UI root of active height 720 on a 1280 x 720 screen with its UI camera and a panel, and a
// 100 x 40 button with a collider at the centre of the screen.
class UtilClickTest : public scenelua::SceneLuaTest {
protected:
    void SetUp() override {
        SceneLuaTest::SetUp();
        using namespace kiln::engine;
        using namespace kiln::uikit;
        // The screen height equals the root's active height, so one UI unit is one pixel. The
        // button stays at the centre, (640, 360), and covers x from 590 to 690 and y from 340 to
        // 380.
        Screen::SetSize(1280, 720);
        // The UI camera keeps static state, which is cleared here as well as in TearDown so that
        // an earlier test cannot influence the clicks.
        UICamera::ResetState();
        SceneObject* root = Make("UIRoot", nullptr);
        root->AddComponent<UIRoot>();
        SceneObject* cameraObject = Make("Camera", root);
        Camera* camera = cameraObject->AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1);
        // The objects lie at depth 0 like the camera, so the near plane is put behind it to keep
        // them inside the visible range.
        camera->SetNearClipPlane(-10);
        camera->SetFarClipPlane(10);
        // The mask is 1 << 5 = 32, the single layer that Make gives to each object. If the two
        // differed, the camera would not cover the button.
        camera->SetCullingMask(1 << kUILayer);
        cameraObject->AddComponent<UICamera>();
        SceneObject* panel = Make("Panel", root);
        panel->AddComponent<UIPanel>();
        SceneObject* button = Make("Button", panel);
        button->AddComponent<ClickBox>()->SetDimensions(100, 40);
        // The collider has the size of the widget, so the area that can be hit matches the
        // button's 100 x 40 pixels.
        button->AddComponent<BoxCollider>()->SetSize({100, 40, 0});
    }
    void TearDown() override {
        // Pointer state, injected input and screen size are static and would otherwise leak into
        // the next test. They are reset before the base takes the scene down.
        kiln::uikit::UICamera::ResetState();
        kiln::engine::Input::Reset();
        kiln::engine::Screen::Reset();
        SceneLuaTest::TearDown();
    }
    static constexpr int kUILayer = 5;
    // Creates an object on the UI layer under the given parent. A null parent leaves it as a root,
    // which is how the UI root itself is made.
    static kiln::engine::SceneObject* Make(const std::string& name,
                                           kiln::engine::SceneObject* parent) {
        auto* o = kiln::engine::SceneObject::Create(name);
        o->SetLayer(kUILayer);
        if (parent) o->GetTransform()->SetParent(parent->GetTransform(), false);
        return o;
    }
    // A press and a release at a screen pixel, a frame each, as a player's click.
    void ClickAt(float x, float y) {
        kiln::engine::Input::InjectMousePosition({x, y});
        kiln::engine::Input::InjectMouseButton(0, true);
        // The press gets a frame of its own, so the UI sees the button go down before it goes up.
        // The mouse position is injected once and holds for both frames.
        player->Step(0.02f);
        kiln::engine::Input::InjectMouseButton(0, false);
        player->Step(0.02f);
    }
};

TEST_F(UtilClickTest, AnInjectedClickRunsTheHandlersInOrder) {
    // All five registrations succeed, including 42 and an explicit nil. What is passed is not
    // checked for being callable until the click, so this chunk must run without error.
    ASSERT_EQ(Run(R"(
        clicks = {}
        button = SceneObject.Find("Button")
        local function first() clicks[#clicks + 1] = "first" end
        Util.AddClick(button, first)
        Util.AddClick(button, first)
        Util.AddClick(button, 42)
        Util.AddClick(button, nil)
        Util.AddClick(button, function() clicks[#clicks + 1] = "last" end)
    )"),
              "");
    EXPECT_NE(
        Run("Util.AddClick(nil, function() end)").find("Util.AddClick: the object is missing"),
        std::string::npos);
    // Leaving the handler out is different from passing nil: with one argument no form of AddClick
    // matches, and the call itself is refused.
    EXPECT_NE(Run("Util.AddClick(button)").find("invalid arguments to method: Util.AddClick"),
              std::string::npos);
    // Has to exist before the clicks, because the failing handlers show up as logged exceptions
    // and not as an error returned to the test.
    kiln::test::LogCatcher log;
    ClickAt(900, 360);  // beside the button: nothing
    EXPECT_EQ(Run("assert(#clicks == 0)"), "");
    ClickAt(640, 360);
    // The same function twice runs twice; the number fails at that click with a type error
    // after the earlier handlers, and the later one still runs.
    EXPECT_EQ(
        Run("assert(table.concat(clicks, ',') == 'first,first,last', table.concat(clicks, ','))"),
        "");
    // Both bad handlers must be logged, the number and the nil, which shows that the first failure
    // did not end the round of handlers.
    EXPECT_TRUE(log.Has(kiln::engine::LogType::Exception, "attempt to call a number value"));
    EXPECT_TRUE(log.Has(kiln::engine::LogType::Exception, "attempt to call a nil value"));
}

// Materials of the shaders "KilnBase" and "KilnOutline", made through the engine's own lookup.
class UtilRenderTest : public UtilSceneTest {
protected:
    void SetUp() override {
        // The base opens the scene and the Lua state that the chunk below runs in, and it also
        // leaves the hero tree available to these tests.
        UtilSceneTest::SetUp();
        // Each shader is handed over to the engine, which owns it from then on, and Shader.Find
        // can then return it by name. That has to happen before the chunk, which builds its
        // materials from the two shaders. The chunk sets up three cases: box has a renderer with
        // two materials, bare has a renderer with none, and empty has no renderer.
        for (const char* name : {"KilnBase", "KilnOutline"})
            Asset::Adopt(std::make_unique<Shader>(ShaderRecord{name}));
        ASSERT_EQ(Run(R"(
            base = Shader.Find("KilnBase"); outline = Shader.Find("KilnOutline")
            assert(base ~= nil and outline ~= nil and Shader.Find("none") == nil)
            box = SceneObject.Create("box"); boxR = box:AddComponent("MeshRenderer")
            boxR.sharedMaterials = {Material.New(base), Material.New(outline)}
            empty = SceneObject.Create("empty")
            bare = SceneObject.Create("bare"); bare:AddComponent("MeshRenderer")
        )"),
                  "");
    }
};

TEST_F(UtilRenderTest, OwnRendererThroughItsPropertyBlock) {
    kiln::test::TempDir dir("kiln-tex-");
    dir.Write("pic.png", BundleBuilder::MakePng(3, 2));
    // The file exists but holds plain text, so it gets past the existence check and fails in
    // decoding, a separate path from the missing file "pic.png.none".
    dir.Write("bad.png", std::string("not an image"));
    const std::string pic = dir.File("pic.png").string();
    const std::string bad = dir.File("bad.png").string();
    // Created before the steps so that it records the messages checked at the end.
    kiln::test::CapturedLog log;
    // Values pile up on boxR: _Cutoff, then _Color, then the textures, and later steps check that
    // the earlier ones are still there. The colour call returns (0, 0, 0, 0) when it coloured
    // something and white when it did not. A decoded picture brings its own size, 3 x 2, in place
    // of the requested 8 x 4, while a missing or undecodable file leaves a texture of the
    // requested size. Format names are case-sensitive, so 'rgba32' is an error. Setting a nil
    // texture still records the property in the block.
    RunSteps({
        // Another override on the renderer survives: its block is read first.
        {"local b = MaterialPropertyBlock.New(); b:SetFloat('_Cutoff', 0.5); "
         "boxR:SetPropertyBlock(b)",
         ""},
        {"local c = Util.SetRoleMainColor(box, Color(1, 0, 0, 1))\n"
         "assert(c.r == 0 and c.g == 0 and c.b == 0 and c.a == 0)",
         ""},
        {"local b = MaterialPropertyBlock.New(); boxR:GetPropertyBlock(b)\n"
         "local c = b:GetColor('_Color'); assert(c.r == 1 and c.g == 0 and b:GetFloat('_Cutoff') "
         "== 0.5)",
         ""},
        // Nothing to colour: white, and nothing changes.
        {"local c = Util.SetRoleMainColor(empty, Color(1, 0, 0, 1)); assert(c == Color.white)", ""},
        {"local c = Util.SetRoleMainColor(bare, Color(1, 0, 0, 1)); assert(c == Color.white)\n"
         "assert(not bare:GetComponent('MeshRenderer').HasPropertyBlock)",
         ""},
        {"Util.SetRoleMainColor(nil, Color.red)", "Util.SetRoleMainColor: the object is missing"},
        {"tex = Util.GetTexture2DFromPath(8, 4, 'RGBA32', '" + pic +
             "')\n"
             "assert(tex.width == 3 and tex.height == 2)",
         ""},
        {"blank = Util.GetTexture2DFromPath(8, 4, 'ETC2_RGBA8', '" + pic +
             ".none')\n"
             "assert(blank.width == 8 and blank.height == 4)",
         ""},
        {"local t = Util.GetTexture2DFromPath(5, 5, 'RGB24', '" + bad + "'); assert(t.width == 5)",
         ""},
        {"Util.GetTexture2DFromPath(8, 4, 'rgba32', 'x')",
         "Util.GetTexture2DFromPath: \"rgba32\" is not a texture format"},
        {"Util.SetShaderTexture(box, '_MainTex', tex)\n"
         "local b = MaterialPropertyBlock.New(); boxR:GetPropertyBlock(b)\n"
         "assert(b:GetTexture('_MainTex') == tex and b:GetColor('_Color').r == 1)",
         ""},
        {"Util.SetShaderTexture(empty, '_MainTex', tex)", ""},
        {"Util.SetShaderTexture(nil, '_MainTex', tex)",
         "Util.SetShaderTexture: the object is missing"},
        // The renderer forms: mesh, skinned and any renderer.
        {"Util.SetShaderTexture(boxR, '_Mask', blank)\n"
         "local b = MaterialPropertyBlock.New(); boxR:GetPropertyBlock(b)\n"
         "assert(b:GetTexture('_Mask') == blank and b:GetTexture('_MainTex') == tex)",
         ""},
        {"sk = body:AddComponent('SkinnedMeshRenderer'); Util.SetShaderTexture(sk, '_Mask', tex)\n"
         "local b = MaterialPropertyBlock.New(); sk:GetPropertyBlock(b); "
         "assert(b:GetTexture('_Mask') "
         "== tex)",
         ""},
        {"Util.SetShaderTexture(Util.Get(box, 'MeshRenderer'), '_Detail', nil)\n"
         "local b = MaterialPropertyBlock.New(); boxR:GetPropertyBlock(b); "
         "assert(b:HasProperty('_Detail'))",
         ""},
    });
    // The message carries the size that was asked for, 8 x 4, and not the 3 x 2 of the decoded
    // picture.
    EXPECT_TRUE(
        log.Contains("Util.GetTexture2DFromPath() width:8,height:4,textureFormat:RGBA32,"
                     "imagePath:" +
                     pic));
    EXPECT_TRUE(log.Contains("Util.GetTexture2DFromPath() 图片文件不存在"));
    EXPECT_TRUE(log.Contains("the image could not be decoded"));
}

TEST_F(UtilRenderTest, MaterialsOnTheObjectsOwnRenderer) {
    // The list of boxR is followed from step to step: base and outline, then a second outline,
    // then base alone after both outlines go, then nothing. A name that no material uses is
    // harmless when removing, but adding an unknown shader is an error. The list is refilled
    // before that last case so that the renderer has a material again and is not simply left
    // alone.
    RunSteps({
        {"function shaders(r) local t = {} for i, m in ipairs(r.sharedMaterials) do t[i] = "
         "m.shaderName end return table.concat(t, ',') end",
         ""},
        // The own renderer gets the engine's shader with no check for one already there.
        {"Util.SetMaterialToGo(box, 'KilnOutline', true); assert(shaders(boxR) == "
         "'KilnBase,KilnOutline,KilnOutline')",
         ""},
        // Both of that shader's materials go; an unused shader changes nothing.
        {"Util.SetMaterialToGo(box, 'KilnOutline', false); assert(shaders(boxR) == 'KilnBase')",
         ""},
        {"Util.SetMaterialToGo(box, 'Unused', false); assert(shaders(boxR) == 'KilnBase')", ""},
        {"Util.SetMaterialToGo(box, 'KilnBase', false); assert(shaders(boxR) == '')", ""},
        // No material now, and no renderer at all: left alone.
        {"Util.SetMaterialToGo(box, 'KilnBase', true); assert(shaders(boxR) == '')", ""},
        {"Util.SetMaterialToGo(empty, 'KilnBase', true)", ""},
        {"boxR.sharedMaterials = {Material.New(base)}", ""},
        {"Util.SetMaterialToGo(box, 'Missing', true)",
         "Util.SetMaterialToGo: there is no shader named Missing"},
        {"Util.SetMaterialToGo(nil, 'KilnBase', true)",
         "Util.SetMaterialToGo: the object is missing"},
    });
}

// The skinned renderers of a character, with the shader from the resource facade's warmed-up
// shader bundle.
class UtilSkinnedMaterialsTest : public assettest::AssetsTest {
protected:
    void SetUp() override {
        AssetsTest::SetUp();
        // Component types are registered before any script runs, because the steps add their
        // renderers by type name.
        kiln::engine::RegisterBuiltinComponents();
        kiln::engine::RegisterRenderComponents();
        BundleBuilder shaders("shader/shader");
        shaders.Writer().AddShader("KilnBase");
        shaders.Writer().AddShader("KilnOutline");
        Install("shader/shader", shaders);
        // The bundle must be loaded before the warm-up starts, and the assertion below confirms
        // that the manager holds it.
        Mgr().GetAssetOfKind("shader/shader", std::nullopt, false);  // the bundle, kept
        ASSERT_NE(Mgr().GetAssetsAB("shader/shader"), nullptr);
        Core::Utilities::Resourcer::WarmupShader();
        // Warming up takes several steps of both the player and the resource facade. The loop ends
        // as soon as it is done, and the limit of five rounds makes a stuck warm-up fail the
        // assertion below instead of hanging the test.
        for (int i = 0; i < 5 && !Core::Utilities::Resourcer::ShaderWarmedUp(); ++i) {
            player->Step(0.1f);
            Core::Utilities::Resourcer::Step();
        }
        ASSERT_TRUE(Core::Utilities::Resourcer::ShaderWarmedUp());
        lua = kiln::test::OpenEngineAndCoreLua(registry);
    }
    void TearDown() override {
        // Lua is closed while the assets and the scene still exist, since its variables refer to
        // objects in them.
        lua.reset();
        AssetsTest::TearDown();
    }
    // Returns the error text of the chunk, or an empty string on success.
    std::string Run(const std::string& code) { return kiln::test::ChunkError(*lua, code); }
    // Declared before the Lua state that is opened with it. Members are destroyed in reverse
    // order, so the registry outlives the state even when TearDown did not reset it.
    kiln::lua::Registry registry;
    std::unique_ptr<kiln::lua::LuaState> lua;
};

// Hero has skinned renderers below it, so SetMaterialToGo and SetRoleMainColor work on those and
// pass over its own mesh renderer, the opposite of the box cases, where the own renderer is used.
// The inactive object is skipped too. In the closing chunk one block is reused for four reads, and
// each read replaces its contents: _Keep is there after reading rb and absent after reading ra.
TEST_F(UtilSkinnedMaterialsTest, AddsOnceAndRemovesEveryMaterialOfTheShader) {
    const char* steps[] = {
        R"(
        base = Shader.Find("KilnBase"); assert(base ~= nil)
        function make(name, parent)
          local o = SceneObject.Create(name)
          if parent then o.transform.parent = parent.transform end
          return o
        end
        hero = make("hero"); a = make("a", hero); b = make("b", a); off = make("off", hero)
        ra = a:AddComponent("SkinnedMeshRenderer"); rb = b:AddComponent("SkinnedMeshRenderer")
        roff = off:AddComponent("SkinnedMeshRenderer"); off:SetActive(false)
        own = hero:AddComponent("MeshRenderer")
        ra.sharedMaterials = {Material.New(base)}; rb.sharedMaterials = {Material.New(base)}
        own.sharedMaterials = {Material.New(base)}
        function shaders(r) local t = {} for i, m in ipairs(r.sharedMaterials) do t[i] = m.shaderName end
          return table.concat(t, ",") end
        local blk = MaterialPropertyBlock.New(); blk:SetFloat("_Keep", 2); rb:SetPropertyBlock(blk)
        )",
        // Added to every active skinned renderer once, the object's own renderer left alone.
        "Util.SetMaterialToGo(hero, 'KilnOutline', true)",
        "assert(shaders(ra) == 'KilnBase,KilnOutline' and shaders(rb) == 'KilnBase,KilnOutline')",
        "assert(shaders(roff) == '' and shaders(own) == 'KilnBase')",
        // The second call stops at the first renderer: still one each.
        "Util.SetMaterialToGo(hero, 'KilnOutline', true)",
        "assert(shaders(ra) == 'KilnBase,KilnOutline' and shaders(rb) == 'KilnBase,KilnOutline')",
        // A renderer that has it already ends the operation: the later ones keep their list.
        "ra.sharedMaterials = {Material.New(base)}; rb.sharedMaterials = {Material.New(base)}",
        "Util.SetMaterialToGo(b, 'KilnOutline', true); assert(shaders(rb) == "
        "'KilnBase,KilnOutline')",
        "Util.SetMaterialToGo(hero, 'KilnOutline', true)",
        "assert(shaders(ra) == 'KilnBase,KilnOutline' and shaders(rb) == 'KilnBase,KilnOutline')",
        "Util.SetMaterialToGo(hero, 'KilnBase', false)",
        "assert(shaders(ra) == 'KilnOutline' and shaders(rb) == 'KilnOutline')",
        // The block is read and written back: other overrides stay.
        "local blk = MaterialPropertyBlock.New(); rb:GetPropertyBlock(blk); "
        "assert(blk:GetFloat('_Keep') == 2)",
        "Util.SetMaterialToGo(hero, 'Unknown', true)",
    };
    // Each step is a chunk of its own, so its locals end with it while globals such as ra and rb
    // carry on. A failing step does not stop the loop, and its text is printed to show where the
    // trouble began.
    for (const char* step : steps) {
        const std::string error = Run(step);
        // One step is meant to fail and is recognised by the quoted shader name in its text. Any
        // other step must return no error, so a further failing step would need its own case here.
        if (std::string(step).find("'Unknown'") != std::string::npos)
            EXPECT_NE(error.find("Util.SetMaterialToGo: there is no shader named Unknown"),
                      std::string::npos)
                << error;
        else
            EXPECT_EQ(error, "") << step;
    }
    // Scheme A on skinned renderers: every active one is coloured, the inactive one is not.
    EXPECT_EQ(Run(R"(
        local c = Util.SetRoleMainColor(hero, Color(0, 1, 0, 1)); assert(c.a == 0)
        local blk = MaterialPropertyBlock.New()
        rb:GetPropertyBlock(blk); assert(blk:GetColor("_Color").g == 1 and blk:GetFloat("_Keep") == 2)
        ra:GetPropertyBlock(blk); assert(blk:GetColor("_Color").g == 1 and not blk:HasProperty("_Keep"))
        roff:GetPropertyBlock(blk); assert(blk.isEmpty)
        own:GetPropertyBlock(blk); assert(blk.isEmpty)
    )"),
              "");
}

}  // namespace
