/*
 * Runs Lua scripts against the UI fixture and checks that scripts and C++ see the same widgets. A
 * template is written to a bundle file, loaded back and handed to Lua as a global together with
 * the root object. Each test runs a script that instantiates the template and attaches handlers,
 * then injects clicks or steps frames from C++. Results come back through Eval, so whatever a
 * script wants checked has to be a Lua global.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UIFixture.h"
#include "engine/AssetBundle.h"
#include "luavm/Lua.h"
#include "luavm/engine/EngineBindings.h"
#include "luavm/engine/EngineStacks.h"
#include "support/BundleBuilder.h"
#include "support/TempDir.h"
#include "tween/TweenLua.h"
#include "tween/TweenManager.h"
#include "uikit/UIKitLua.h"

namespace uitest {
namespace {

using nlohmann::json;

// A small screen as a template: a title label, a button and a slider with its fill.
json ScreenTemplate() {
    // Extra fields are merged over width and height, so an extra field with one of those names
    // would replace the argument.
    auto widget = [](const char* type, int w, int h, json extra = json::object()) {
        json fields = {{"width", w}, {"height", h}};
        fields.update(extra);
        return json{{"type", type}, {"fields", fields}};
    };
    auto collider = [](int w, int h) {
        return json{{"type", "BoxCollider"}, {"fields", {{"size", {w, h, 0}}}}};
    };
    // The JSON library turns a brace list into an object when every element is a pair that starts
    // with a string, and into an array otherwise. The extra braces around single components and
    // children therefore matter: without them a one-entry list would become an object. The
    // slider's fill sits at x = -100, the left edge of its 200 wide track.
    return {{"name", "Screen"},
            {"layer", kUILayer},
            {"components", {{{"type", "UIPanel"}, {"fields", {{"depth", 3}}}}}},
            {"children",
             {{{"name", "Title"},
               {"layer", kUILayer},
               {"position", {0, 100, 0}},
               {"components", {widget("UILabel", 300, 30, {{"text", "Hello"}})}}},
              {{"name", "OK"},
               {"layer", kUILayer},
               {"components",
                {widget("UISprite", 120, 40, {{"spriteName", "button"}}),
                 collider(120, 40),
                 {{"type", "UIButton"}}}}},
              {{"name", "Volume"},
               {"layer", kUILayer},
               {"position", {0, -100, 0}},
               {"components",
                {widget("UISprite", 200, 20),
                 collider(200, 20),
                 {{"type", "UISlider"}, {"fields", {{"foreground", "Fill"}, {"value", 0.5}}}}}},
               {"children",
                {{{"name", "Fill"},
                  {"layer", kUILayer},
                  {"position", {-100, 0, 0}},
                  {"components", {widget("UISprite", 200, 20, {{"pivot", 3}})}}}}}}}}};
}

class UIKitLuaTest : public UIFixture {
protected:
    void SetUp() override {
        // Comes first because the scripts need the root object it creates and the component types
        // it registers.
        UIFixture::SetUp();
        kiln::test::BundleBuilder("ui/screen")
            .Template("screen", ScreenTemplate())
            .WriteTo(dir.File("screen.kiln3d"));
        bundle = AssetBundle::LoadFromFile(dir.File("screen.kiln3d").string());
        // A fatal failure here leaves SetUp and skips the test body, but TearDown still runs,
        // hence its null check on the bundle.
        ASSERT_NE(bundle, nullptr);
        // All bindings go into the registry before the Lua state is bound to it.
        kiln::lua::EngineBindings::Register(registry);
        RegisterUIKitLua(registry);
        kiln::tween::RegisterTweenLua(registry);
        lua.Bind(registry);
        kiln::lua::EngineBindings::Open(lua.L());
        kiln::lua::Stack<AssetBundle*>::Push(lua.L(), bundle);
        // Takes the pushed value off the stack, so each push and set pair leaves the stack
        // balanced.
        lua_setglobal(lua.L(), "bundle");
        kiln::lua::Stack<SceneObject*>::Push(lua.L(), rootObject);
        lua_setglobal(lua.L(), "root");
    }
    void TearDown() override {
        // Teardown runs against the order of setup: the script state closes while the bundle and
        // scene objects it refers to still exist.
        lua.Close();
        kiln::tween::TweenManager::Clear();
        if (bundle) bundle->Unload(true);
        UIFixture::TearDown();
    }
    template <class R>
    R Eval(const std::string& expression) {
        // Goes through a global because each chunk has its own locals. The argument must be an
        // expression and can name only globals of earlier scripts.
        lua.DoString("__result = " + expression);
        lua_getglobal(lua.L(), "__result");
        // Converted before the pop, while the value is still on the stack.
        R value = kiln::lua::Stack<R>::Get(lua.L(), -1);
        lua_pop(lua.L(), 1);
        return value;
    }

    kiln::test::TempDir dir;
    AssetBundle* bundle = nullptr;
    // Declared before lua, so it is destroyed after the state that was bound to it.
    kiln::lua::Registry registry;
    kiln::lua::LuaState lua;
};

// The script builds the screen from the template, wires the button and the slider, and reads
// what the player's injected clicks did.
TEST_F(UIKitLuaTest, ScriptBuildsAScreenFromATemplateAndReadsThePlayersInput) {
    // title, slider, clicks, volume and pressed are left global for Eval, while ok and listener
    // can stay local. The button gets a click handler of its own and a separate press listener on
    // the same object.
    lua.DoString(R"(
        local screen = UITools.AddChild(root, bundle:LoadAsset("screen"))
        local t = screen.transform
        title = t:Find("Title").sceneObject:GetComponent("UILabel")
        local ok = t:Find("OK").sceneObject:GetComponent("UIButton")
        slider = t:Find("Volume").sceneObject:GetComponent("UISlider")
        clicks = 0
        ok:AddClick(function(go)
            clicks = clicks + 1
            title.text = "Clicked " .. go.name
        end)
        slider:AddChange(function() volume = slider.value end)
        local listener = UIEventListener.Get(t:Find("OK").sceneObject)
        pressed = {}
        listener:AddPress(function(go, down) pressed[#pressed + 1] = down end)
    )");
    // Read before any frame has run, so the template's fields must be in place as soon as AddChild
    // returns.
    EXPECT_EQ(Eval<std::string>("title.text"), "Hello");
    EXPECT_EQ(Eval<double>("slider.value"), 0.5);

    // The button has no position in the template, so it lies at the screen centre.
    Click(0, 0);
    Press(50, -100);  // three quarters along the slider
    Release(50, -100);

    EXPECT_EQ(Eval<int>("clicks"), 1);
    EXPECT_EQ(Eval<std::string>("title.text"), "Clicked OK");
    // Pressing the slider adds nothing here, as the listener belongs to the button's object.
    EXPECT_EQ(Eval<bool>("pressed[1] == true and pressed[2] == false"), true);
    // The track spans -100 to 100, so x = 50 gives (50 + 100) / 200 = 0.75, and the fill is 0.75 *
    // 200 = 150 wide.
    EXPECT_NEAR(Eval<double>("volume"), 0.75, 1e-4);
    EXPECT_EQ(Eval<int>("slider.foregroundWidget.width"), 150);
    EXPECT_EQ(Eval<int>("title.depth"), 0);
    EXPECT_EQ(Eval<int>("title.panel.depth"), 3);
}

TEST_F(UIKitLuaTest, ScriptTweensAndRemovesItsHandlers) {
    // The tween moves x from 0 to 10 and keeps y at 100. done is a counter and not a flag, so a
    // second completion would show. The handler is a local function so that it can name itself and
    // remove itself while it is being called.
    lua.DoString(R"(
        local screen = UITools.AddChild(root, bundle:LoadAsset("screen"))
        title = screen.transform:Find("Title")
        local tw = TransformTweens.DOLocalMove(title, Vector3.New(10, 100, 0), 0.2)
        tw:SetEase(0)
        tw:OnComplete(function() done = (done or 0) + 1 end)
        local listener = UIEventListener.Get(screen.transform:Find("OK").sceneObject)
        count = 0
        local function once(go)
            count = count + 1
            listener:RemoveClick(once)
        end
        listener:AddClick(once)
    )");
    // 15 frames of 0.02 make 0.3 seconds, past the tween's 0.2, so the frames after its end are
    // covered too.
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_EQ(Eval<int>("done"), 1);
    EXPECT_NEAR(Eval<double>("title.localPosition.x"), 10, 1e-4);
    Click(0, 0);
    // Puts a full second between the two clicks. The second click must find the handler gone.
    player.Step(1);
    Click(0, 0);
    EXPECT_EQ(Eval<int>("count"), 1);
}

}  // namespace
}  // namespace uitest
