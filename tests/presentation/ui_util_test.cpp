// The UI facade: lookups by name, get-or-add by class name, UI objects and textures through the
// resource facade, conversions between world, screen and UI space, screen and safe-area sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PresentationFixture.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Screen.h"
#include "engine/Texture2D.h"
#include "luabridge/LuaPanel.h"
#include "luabridge/LuaUIEventListener.h"
#include "platform/SDKHelper.h"
#include "platform/SDKParent.h"
#include "presentation/Scene.h"
#include "presentation/ui/UIUtil.h"
#include "support/LogCatcher.h"
#include "uikit/UILabel.h"
#include "uikit/UITexture.h"
#include "uikit/UITools.h"

namespace {

using Core::Utilities::UIUtil;
using kiln::engine::Component;
using kiln::engine::SceneObject;
using kiln::engine::Vector3;
using presentationtest::PresentationFixture;

// Gives the facade tests a known start: an empty lookup cache and a 1280 x 720 screen. The cache
// is static and outlives a test's scene, so it is cleared before and after each test.
class UIUtilTest : public PresentationFixture {
protected:
    void SetUp() override {
        PresentationFixture::SetUp();
        UIUtil::ResetCache();
        // Tests that need another size set it again before they build the scene root, so that the
        // root starts with the size under test.
        kiln::engine::Screen::SetSize(1280, 720);
    }
    void TearDown() override {
        UIUtil::ResetCache();
        PresentationFixture::TearDown();
    }
    // Returns the new object so that calls can be nested to build a branch. The order of the calls
    // is the sibling order that the expected name lists depend on.
    static SceneObject* Child(SceneObject* parent, const std::string& name) {
        SceneObject* o = SceneObject::Create(name);
        o->GetTransform()->SetParent(parent->GetTransform(), false);
        return o;
    }
    // A null component becomes the word "null", which lets Names show a gap in a result at its
    // exact position.
    static std::string NameOf(const Component* c) {
        return c ? c->GetSceneObject()->GetName() : "null";
    }
    static std::string Names(const std::vector<Component*>& cs) {
        std::string s;
        for (auto* c : cs) s += (s.empty() ? "" : ",") + NameOf(c);
        return s;
    }
};

// A tree: Panel / {Item1 (label), Item3 (label, inactive) / Deep (label), Grid / Item2 (label)}.
class UIUtilLookups : public UIUtilTest {
protected:
    void SetUp() override {
        UIUtilTest::SetUp();
        panel = SceneObject::Create("Panel");
        Child(panel, "Item1")->AddComponent<kiln::uikit::UILabel>();
        SceneObject* item3 = Child(panel, "Item3");
        item3->AddComponent<kiln::uikit::UILabel>();
        Child(item3, "Deep")->AddComponent<kiln::uikit::UILabel>();
        // Switching off Item3 makes Deep inactive in the tree as well, so a search that finds
        // either one has looked into inactive branches.
        item3->SetActive(false);
        Child(Child(panel, "Grid"), "Item2")->AddComponent<kiln::uikit::UILabel>();
    }
    SceneObject* panel = nullptr;
};

TEST_F(UIUtilLookups, PathsFromTheParentAndDeepSearchesOfTheWholeTree) {
    // A slash steps down one level. Item2 sits below Grid, so its bare name on the next line
    // matches no direct child and gives null.
    EXPECT_EQ(UIUtil::GetChildByName(panel, "Grid/Item2")->GetSceneObject()->GetName(), "Item2");
    EXPECT_EQ(UIUtil::GetChildByName(panel, "Item2"), nullptr);
    EXPECT_EQ(NameOf(UIUtil::GetChildByName(panel, "UILabel", "Item3/Deep")), "Deep");
    // Item1 exists but holds a UILabel; a missing component gives the same null as a missing
    // object.
    EXPECT_EQ(UIUtil::GetChildByName(panel, "UISprite", "Item1"), nullptr);
    // The plain form follows paths from the direct parent only; the deep form finds objects at
    // any depth, inactive ones too.
    EXPECT_EQ(UIUtil::GetChildByName(panel, "UILabel", "Deep", false), nullptr);
    EXPECT_EQ(NameOf(UIUtil::GetChildByName(panel, "UILabel", "Deep", true)), "Deep");
    // The order is depth first: Item3 is followed by its own child Deep before the search moves on
    // to Grid and Item2.
    EXPECT_EQ(Names(UIUtil::GetComponentsInChildren(panel, "UILabel")), "Item1,Item3,Deep,Item2");
    EXPECT_EQ(Names(UIUtil::GetComponents(panel->GetTransform()->Find("Item1")->GetSceneObject(),
                                          "UILabel")),
              "Item1");
    const auto labels = UIUtil::GetComponentsInChildren(panel, "UILabel");
    // Searches a list fetched earlier by object name, without walking the tree again.
    EXPECT_EQ(NameOf(UIUtil::GetChildInComponents(labels, "Item2")), "Item2");
    EXPECT_EQ(UIUtil::GetChildInComponents(labels, "Nope"), nullptr);
}

TEST_F(UIUtilLookups, NameRangesAndArrays) {
    // Both ends of the range count, so 1 to 3 asks for Item1, Item2 and Item3. Item2 is no direct
    // child, and its place is kept as null, so that result i still belongs to number 1 + i.
    EXPECT_EQ(Names(UIUtil::GetChildrenByName(panel, "UILabel", "Item", 1, 3)), "Item1,null,Item3");
    // The deep form leaves no gaps and follows the tree, not the numbers: Item3 comes before Item2
    // because Grid is the later sibling.
    EXPECT_EQ(Names(UIUtil::GetChildrenByName(panel, "UILabel", "Item", 1, 3, true)),
              "Item1,Item3,Item2");
    // The names only act as a filter. Deep is asked for first, yet Item1 comes first because the
    // tree order decides.
    EXPECT_EQ(Names(UIUtil::GetChildrenByName(panel, "UILabel", true, {"Deep", "Item1"})),
              "Item1,Deep");
    // The catcher has to exist before the call whose error it should record.
    kiln::test::LogCatcher log;
    EXPECT_TRUE(UIUtil::GetChildrenByName(panel, "UILabel", "Item", 3, 1).empty());
    EXPECT_TRUE(log.Has(kiln::engine::LogType::Error,
                        "[UIUtil - GetChildrenByName] minIndex is upper than maxIndex."));
}

// GetComponent by class name adds a missing component only if the class is in the facade's table.
// Other names, registered or unknown, give null and leave the object as it was.
TEST_F(UIUtilTest, GetOrAddOnlyOverTheTable) {
    SceneObject* o = SceneObject::Create("Btn");
    Component* listener = UIUtil::GetComponent(o, "LuaUIEventListener");
    ASSERT_NE(listener, nullptr);
    EXPECT_NE(dynamic_cast<Core::Common::LuaUIEventListener*>(listener), nullptr);
    EXPECT_EQ(UIUtil::GetComponent(o, "LuaUIEventListener"), listener);  // not a second one
    EXPECT_NE(UIUtil::GetComponent(o, "BoxCollider"), nullptr);
    EXPECT_EQ(UIUtil::GetComponent(o, "Transform"), o->GetTransform());
    // Registered but not in the table: nothing added.
    EXPECT_EQ(UIUtil::GetComponent(o, "LuaPanel"), nullptr);
    // Asks the object itself, since a null result alone would not prove that no panel was added.
    EXPECT_EQ(o->GetComponent<Core::Common::LuaPanel>(), nullptr);
    EXPECT_EQ(UIUtil::GetComponent(o, "NoSuchThing"), nullptr);
    // Fixes the size of the table, so adding or removing a name there means changing this number
    // too.
    EXPECT_EQ(UIUtil::CrossTypeNames().size(), 34u);
}

// Follows UI objects from cached template to recycling. What RecycleUI does depends on the
// LuaPanel: with canPool set the object is kept for the next request, otherwise it is destroyed.
TEST_F(UIUtilTest, UIObjectsComeFromTheResourceFacadeUnderTheUILayer) {
    BuildSceneRoot();
    // Templates are cached under "gui/" while GetUI is given the bare name, so the facade adds the
    // prefix.
    CacheTemplate("gui/loginpanel",
                  {{"name", "LoginPanel"},
                   {"components", {{{"type", "LuaPanel"}, {"fields", {{"canPool", true}}}}}}});
    CacheTemplate("gui/tips", {{"name", "Tips"}});
    Core::Common::LuaPanel* login = UIUtil::GetUI("loginpanel");
    ASSERT_NE(login, nullptr);
    SceneObject* loginObject = login->GetSceneObject();
    // The template already brings a LuaPanel, and GetUI must use that one instead of adding a
    // second.
    EXPECT_EQ(loginObject->GetComponents<Core::Common::LuaPanel>().size(), 1u);
    // With no parent given, the object goes below the 2D UI layer, which is why the scene root is
    // built first.
    EXPECT_EQ(loginObject->GetTransform()->GetParent(), Core::Scene::instance()->uiLayer2D());
    EXPECT_TRUE(login->canPool);
    // A pooled panel comes back as the same object.
    UIUtil::RecycleUI(loginObject);
    // Destruction takes effect with the frame, so the check that the object survived means
    // something only after it.
    Frame();
    EXPECT_FALSE(loginObject->IsDestroyed());
    EXPECT_EQ(UIUtil::GetUIGameObject("loginpanel"), loginObject);

    // A panel added by GetUI is not pooled: recycling destroys the object.
    Core::Common::LuaPanel* tips = UIUtil::GetUI("tips");
    ASSERT_NE(tips, nullptr);
    SceneObject* tipsObject = tips->GetSceneObject();
    EXPECT_FALSE(tips->canPool);
    // Taken before recycling, because the raw pointer must not be used once the object is gone.
    auto tipsHandle = tipsObject->GetHandle<SceneObject>();
    UIUtil::RecycleUI(tipsObject);
    Frame();
    EXPECT_EQ(tipsHandle.Get(), nullptr);
    // Without a panel the object is destroyed too; an explicit parent is kept.
    SceneObject* holder = SceneObject::Create("Holder");
    SceneObject* plain = UIUtil::GetUIGameObject("tips", holder->GetTransform());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetTransform()->GetParent(), holder->GetTransform());
    auto plainHandle = plain->GetHandle<SceneObject>();
    UIUtil::RecycleUI(plain);
    Frame();
    EXPECT_EQ(plainHandle.Get(), nullptr);
    EXPECT_EQ(UIUtil::GetUI("missing"), nullptr);
}

TEST_F(UIUtilTest, TexturesAndTheirHeights) {
    kiln::test::BundleBuilder b("Texture/banner");
    b.Texture("banner", kiln::test::BundleBuilder::MakePng(200, 100));
    // The cache key is all lower case although the bundle's identity is not. GetTexture gets only
    // the last part of the key.
    Cache("texture/banner", b);
    kiln::engine::Texture2D* texture = UIUtil::GetTexture("banner");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 200);
    auto* widget = SceneObject::Create("Pic")->AddComponent<kiln::uikit::UITexture>();
    widget->SetMainTexture(texture);
    // Width 0 stands for the texture's own width, so the widget becomes 200 x 100.
    UIUtil::AdjustHeight(widget, 0);
    EXPECT_EQ(widget->GetWidth(), 200);
    EXPECT_EQ(widget->GetHeight(), 100);
    // The height follows the texture's proportions: 100 * 150 / 200 = 75.
    UIUtil::AdjustHeight(widget, 150);
    EXPECT_EQ(widget->GetWidth(), 150);
    EXPECT_EQ(widget->GetHeight(), 75);
    UIUtil::AdjustHeight(nullptr, 10);  // ignored
    UIUtil::RecycleTexture("banner");
    EXPECT_EQ(UIUtil::GetTexture("nothing"), nullptr);
}

TEST_F(UIUtilTest, AddChildResetsTheLocalTransform) {
    SceneObject* parent = SceneObject::Create("Parent");
    parent->GetTransform()->SetPosition({5, 5, 0});
    SceneObject* child = SceneObject::Create("Child");
    // The child starts with an offset and a scale of its own, and the parent is away from the
    // origin, so a missing reset would show in the local values.
    child->GetTransform()->SetPosition({1, 2, 3});
    child->GetTransform()->SetLocalScale({2, 2, 2});
    UIUtil::AddChild(parent->GetTransform(), child->GetTransform());
    EXPECT_EQ(child->GetTransform()->GetParent(), parent->GetTransform());
    EXPECT_FLOAT_EQ(child->GetTransform()->GetLocalPosition().x, 0);
    EXPECT_FLOAT_EQ(child->GetTransform()->GetLocalScale().x, 1);
    // Adding a child that already has this parent is allowed, and the extra numbers become its
    // local position in place of zero.
    UIUtil::AddChild(parent->GetTransform(), child->GetTransform(), 3, 4, 0);
    EXPECT_FLOAT_EQ(child->GetTransform()->GetLocalPosition().y, 4);
    auto childHandle = child->GetHandle<SceneObject>();
    auto otherHandle = Child(parent, "Other")->GetHandle<SceneObject>();
    // Removal destroys the children but is deferred: the handles still resolve until the frame has
    // run. A null parent, as in the next call, is ignored.
    UIUtil::RemoveAllChildren(parent->GetTransform());
    UIUtil::RemoveAllChildren(nullptr);
    EXPECT_NE(childHandle.Get(), nullptr);  // at the end of the frame
    Frame();
    EXPECT_EQ(childHandle.Get(), nullptr);
    EXPECT_EQ(otherHandle.Get(), nullptr);
    EXPECT_FALSE(parent->IsDestroyed());
}

// No scene root is built here, so there are no cameras to convert with and the input comes back as
// it is. The z of 3 shows this, since a real conversion sets z to 0.
TEST_F(UIUtilTest, BeforeTheRootHasItsCamerasPointsStayUnchanged) {
    const Vector3 p{1, 2, 3};
    EXPECT_FLOAT_EQ(UIUtil::WorldToUI(p).z, 3);
    EXPECT_FLOAT_EQ(UIUtil::WorldToView(p).y, 2);
}

class UIUtilScreens : public UIUtilTest,
                      public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(UIUtilScreens, WorldScreenAndUISpaceRoundTrip) {
    kiln::engine::Screen::SetSize(GetParam().first, GetParam().second);
    BuildSceneRoot();
    kiln::engine::Camera* main = Core::Scene::instance()->mainCamera();
    kiln::engine::Camera* ui = Core::Scene::instance()->uiCamera2D();
    // Raised and tilted, the camera makes a point's place on the screen depend on its height and
    // depth as well as on x.
    main->GetTransform()->SetPosition({0, 10, -10});
    main->GetTransform()->SetEulerAngles({40, 0, 0});
    for (const Vector3 world : {Vector3{0, 0, 0}, Vector3{3, 1, 4}, Vector3{-2, 0.5f, 8}}) {
        const Vector3 uiPoint = UIUtil::WorldToUI(world);
        EXPECT_FLOAT_EQ(uiPoint.z, 0);
        // Going back from UI space to pixels must meet the main camera's own projection, here
        // within 0.05 of a pixel.
        const kiln::engine::Vector2 back = kiln::uikit::UITools::UIToScreen(uiPoint, ui);
        const Vector3 screen = main->WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, screen.x, 0.05) << world.x;
        EXPECT_NEAR(back.y, screen.y, 0.05) << world.y;
        const Vector3 view = UIUtil::WorldToView(world);
        const Vector3 viewport = main->WorldToViewportPoint(world);
        // WorldToView gives the viewport position as a fraction of the view, with the depth
        // dropped.
        EXPECT_FLOAT_EQ(view.x, viewport.x);
        EXPECT_FLOAT_EQ(view.z, 0);
    }
    // A transform follows a source raised by offY.
    SceneObject* source = SceneObject::Create("Source");
    SceneObject* target = SceneObject::Create("Target");
    source->GetTransform()->SetPosition({3, 1, 4});
    // The offset is added in world space before the projection: (3, 1, 4) raised by 1 must land
    // where (3, 2, 4) does.
    UIUtil::WorldToUI(target->GetTransform(), source->GetTransform(), 1);
    const Vector3 expected = UIUtil::WorldToUI(Vector3{3, 2, 4});
    EXPECT_NEAR(target->GetTransform()->GetPosition().x, expected.x, 1e-4);
    EXPECT_NEAR(target->GetTransform()->GetPosition().y, expected.y, 1e-4);
    // The UI size is the root's active height tall.
    const kiln::engine::Vector2 res = UIUtil::GetResolution();
    EXPECT_FLOAT_EQ(res.y, 720);
    // Height is fixed and width follows the aspect ratio: 720 * 2400 / 1080 = 1600, and 720 * 1024
    // / 768 = 960. Multiplying first keeps these values exact, so ceil does not push them up by
    // one.
    EXPECT_FLOAT_EQ(res.x, std::ceil(720.0f * GetParam().first / GetParam().second));
    // The cast prevents integer division, which would turn 1024 / 768 into 1.
    EXPECT_FLOAT_EQ(UIUtil::GetScreenAspect(),
                    static_cast<float>(GetParam().first) / GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Sizes, UIUtilScreens,
                         ::testing::Values(std::pair{1280, 720}, std::pair{2400, 1080},
                                           std::pair{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

TEST_F(UIUtilTest, TheResolutionOfAWideScreen) {
    kiln::engine::Screen::SetSize(2400, 1080);
    BuildSceneRoot();
    const kiln::engine::Vector2 res = UIUtil::GetResolution();
    EXPECT_FLOAT_EQ(res.x, 1600);
    EXPECT_FLOAT_EQ(res.y, 720);
    EXPECT_NE(UIUtil::GetMainUICamera(), nullptr);
    SceneObject* cam = SceneObject::Find("UIRootPrefab/Camera");
    const Vector3 inRoot = UIUtil::ChangePosInUIRoot(cam, {0, 0, 0});
    EXPECT_NEAR(inRoot.x, 0, 1e-4);
}

// A channel bridge whose display cut-out text the test sets.
class NotchBridge : public SDKParent {
public:
    // Reads the field on every call, so a test may set the text after the component has been
    // added.
    std::string GetNotchInfoStr() override { return text; }
    std::string text;
};

// A cut-out text and the safe width it must lead to. The fields are split at "|"; the second and
// third are the insets, and the first is not read as a number, as "x" in Fractions shows.
struct NotchCase {
    const char* name;
    const char* text;
    float width;  // of the safe area on a 2400 x 1080 screen
};
// Tests show the case by its name.
void PrintTo(const NotchCase& c, std::ostream* os) {
    *os << c.name;
}

class UIUtilNotch : public UIUtilTest, public ::testing::WithParamInterface<NotchCase> {};

TEST_P(UIUtilNotch, SafeAreaFromTheCutOutText) {
    kiln::engine::Screen::SetSize(2400, 1080);
    BuildSceneRoot();
    SceneObject* sdk = SceneObject::Create("SDK");
    SDKHelper* helper = sdk->AddComponent<SDKHelper>();
    auto* bridge = sdk->AddComponent<NotchBridge>();
    // The helper is linked to the bridge by hand, so the safe area is computed from this test's
    // text.
    helper->sdkParent = bridge;
    bridge->text = GetParam().text;
    // The toolkit asks the shell's provider (installed by the core services).
    const kiln::engine::Rect area = kiln::uikit::UITools::SafeArea();
    // The smaller inset is taken off both sides: "1|80|60" gives 2400 - 2 * 60 = 2280, and 40.5
    // gives 2400 - 81 = 2319. One bad field rejects the whole text, so "1|30px|40" keeps the full
    // 2400 instead of using the 40.
    EXPECT_FLOAT_EQ(area.width, GetParam().width);
    EXPECT_FLOAT_EQ(area.height, 1080);
    const kiln::engine::Vector2 size = UIUtil::PembaSize();
    EXPECT_FLOAT_EQ(size.y, 720);
    // The safe width is scaled to a UI height of 720: 2280 * 720 / 1080 = 1520.
    EXPECT_FLOAT_EQ(size.x, std::ceil(GetParam().width * 720.0f / 1080.0f));
}

INSTANTIATE_TEST_SUITE_P(Texts, UIUtilNotch,
                         ::testing::Values(NotchCase{"Empty", "", 2400},
                                           NotchCase{"SmallerInset", "1|80|60", 2280},
                                           NotchCase{"Fractions", "x|40.5|90", 2319},
                                           NotchCase{"TooFewFields", "1|80", 2400},
                                           NotchCase{"NotNumbers", "1|left|right", 2400},
                                           NotchCase{"Negative", "1|-30|10", 2400},
                                           NotchCase{"TrailingJunk", "1|30px|40", 2400}),
                         [](const auto& info) { return std::string(info.param.name); });

// Neither an SDK object nor a scene root exists here, so the safe area falls back to the 1280 x
// 720 set in SetUp.
TEST_F(UIUtilTest, WithoutAChannelBridgeTheSafeAreaIsTheScreen) {
    const kiln::engine::Rect area = kiln::uikit::UITools::SafeArea();
    EXPECT_FLOAT_EQ(area.width, 1280);
    EXPECT_FLOAT_EQ(area.height, 720);
}

TEST_F(UIUtilTest, TheScriptsReachTheFacade) {
    BuildSceneRoot();
    StartLua();
    // The lookups accept a component as well as a scene object: root is a transform, and the
    // listener fetched through name is the one already added to its object. The range 1 to 1 asks
    // for "Name1", which does not exist, so the script counts 0.
    Run(R"lua(
      local U = Core.Utilities.UIUtil
      local root = Core.Scene.instance.uiLayer2D
      local name = U.GetChildByName(root, "NamePanel")
      Note(name.sceneObject.name)
      local cam = U.GetChildByName(root, "Camera", "Camera")
      Note(tostring(cam ~= nil))
      local l = U.GetComponent(name.sceneObject, "LuaUIEventListener")
      Note(tostring(l ~= nil) .. " " .. tostring(U.GetComponent(name, "LuaUIEventListener") == l))
      local found = U.GetChildrenByName(root.sceneObject, "Transform", "Name", 1, 1)
      Note(#found)
      local p = U.WorldToUI(Vector3.New(1, 2, 3))
      Note(p.z)
      local r = U.GetResolution()
      Note(r.y)
    )lua");
    // The z of 0 shows that the point was converted with the root's cameras; without them it would
    // have stayed 3.
    EXPECT_EQ(Journal(), "NamePanel;true;true true;0;0;720");
}

}  // namespace
