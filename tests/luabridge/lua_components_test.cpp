// The Lua-driven components: functions that scripts register on a behaviour, panel or UI event
// listener, called from the life cycle, from panels and from injected UI input; the references
// they own released exactly once, also after the VM closed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../uikit/UIFixture.h"
#include "core/CoreServices.h"
#include "core/GameConfig.h"
#include "engine/Application.h"
#include "luabridge/LuaBehaviour.h"
#include "luabridge/LuaClientTovi.h"
#include "luabridge/LuaPanel.h"
#include "luabridge/LuaPhalanxItem.h"
#include "luabridge/LuaUIEventListener.h"
#include "luavm/Lua.h"
#include "support/LogCatcher.h"

namespace {

using Core::Common::LuaBehaviour;
using Core::Common::LuaPanel;
using Core::Common::LuaUIEventListener;
using namespace kiln::engine;

// Scripts note each call as "<name>,<argument count>,<arguments>" in a journal.
constexpr const char* kScripts = R"lua(
journal = {}
local function show(v)
  if type(v) == "userdata" then return v.name end
  if type(v) == "table" and v.x then return "(" .. v.x .. "," .. v.y .. ")" end
  return tostring(v)
end
function Recorder(name)
  return function(...)
    local parts = { name, tostring(select("#", ...)) }
    for i = 1, select("#", ...) do parts[#parts + 1] = show((select(i, ...))) end
    journal[#journal + 1] = table.concat(parts, ",")
  end
end
function Journal() local s = table.concat(journal, ";"); journal = {}; return s end
function RegisterAll(c, names) for _, n in ipairs(names) do c:RegisterDelegate(n, Recorder(n)) end end
weak = setmetatable({}, { __mode = "k" })
function Tracked(name) local f = Recorder(name); weak[f] = true; return f end
function Alive() collectgarbage(); collectgarbage(); local n = 0; for _ in pairs(weak) do n = n + 1 end; return n end
)lua";

class LuaComponents : public uitest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        Core::CoreServices::RegisterShellComponents();
        LuaClientTovi::RegisterShellClasses();
        vm = std::make_unique<kiln::lua::LuaState>();
        vm->Bind(kiln::lua::Registry::Global());
        vm->DoString(kScripts);
    }
    void TearDown() override {
        vm.reset();
        UIFixture::TearDown();
    }
    std::string Journal() { return vm->GetFunction("Journal").Invoke<std::string>().value_or(""); }
    int Alive() { return vm->GetFunction("Alive").Invoke<int>().value_or(-1); }
    template <class C>
    void RegisterAll(C* c, std::vector<std::string> names) {
        vm->GetFunction("RegisterAll").Call(c, names);
    }
    void Run(const std::string& code) { vm->DoString(code); }
    template <class C>
    void Set(const std::string& global, C* c) {
        vm->DoString("function __set(v) " + global + " = v end");
        vm->GetFunction("__set").Call(c);
    }

    std::unique_ptr<kiln::lua::LuaState> vm;
};

const std::vector<std::string> kUIEvents = {
    "OnSubmit",  "OnClick",   "OnDoubleClick", "OnHover", "OnPress",
    "OnSelect",  "OnScroll",  "OnDragStart",   "OnDrag",  "OnDragOver",
    "OnDragOut", "OnDragEnd", "OnDrop",        "OnKey",   "OnTooltip"};

TEST_F(LuaComponents, EveryUIEventReachesItsFunctionWithItsArguments) {
    auto* button = Widget(panelObject, "Btn", 0, 0, 100, 40);
    auto* listener = button->GetSceneObject()->AddComponent<LuaUIEventListener>();
    SceneObject* other = Child(rootObject, "Other");
    RegisterAll(listener, kUIEvents);
    kiln::uikit::IUIEventHandler* h = listener;
    h->OnSubmit();
    h->OnClick();
    h->OnDoubleClick();
    h->OnHover(false);
    h->OnPress(true);
    h->OnSelect(false);
    h->OnScroll(0.5f);
    h->OnDragStart();
    h->OnDrag({3, -2});
    h->OnDragOver(other);
    h->OnDragOut(other);
    h->OnDragEnd();
    h->OnDrop(other);
    h->OnDrop(nullptr);
    h->OnKey(static_cast<KeyCode>(13));
    h->OnTooltip(true);
    EXPECT_EQ(Journal(),
              "OnSubmit,1,Btn;OnClick,1,Btn;OnDoubleClick,1,Btn;OnHover,2,Btn,false;"
              "OnPress,2,Btn,true;OnSelect,2,Btn,false;OnScroll,2,Btn,0.5;OnDragStart,1,Btn;"
              "OnDrag,2,Btn,(3,-2);OnDragOver,1,Btn;OnDragOut,1,Btn;OnDragEnd,1,Btn;"
              "OnDrop,2,Btn,Other;OnDrop,1,Btn;OnKey,2,Btn,13;OnTooltip,2,Btn,true");
}

TEST_F(LuaComponents, InjectedInputReachesTheScriptsAndADragKeepsItsEndWithoutCollider) {
    auto* button = Widget(panelObject, "Btn", 0, 0, 100, 40);
    auto* listener = button->GetSceneObject()->AddComponent<LuaUIEventListener>();
    RegisterAll(listener, {"OnPress", "OnClick", "OnDragStart", "OnDrag", "OnDragEnd"});
    Click(0, 0);
    EXPECT_EQ(Journal(), "OnPress,2,Btn,true;OnPress,2,Btn,false;OnClick,1,Btn");

    Press(0, 0);
    MoveTo(30, 0);
    EXPECT_TRUE(listener->isColliderEnabled());
    button->GetSceneObject()->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(listener->isColliderEnabled());
    MoveTo(60, 0);
    Release(60, 0);
    const std::string journal = Journal();
    EXPECT_NE(journal.find("OnPress,2,Btn,true"), std::string::npos) << journal;
    EXPECT_NE(journal.find("OnDragStart,1,Btn"), std::string::npos) << journal;
    EXPECT_NE(journal.find("OnDrag,2,Btn,(30,0)"), std::string::npos) << journal;
    EXPECT_NE(journal.find("OnDragEnd,1,Btn"), std::string::npos) << journal;
    // The release after the collider went off is not delivered, nor a click.
    EXPECT_EQ(journal.find("OnPress,2,Btn,false"), std::string::npos) << journal;
    EXPECT_EQ(journal.find("OnClick"), std::string::npos) << journal;
}

TEST_F(LuaComponents, PanelForwardsItsLifeCycleAndRecycle) {
    SceneObject* o = SceneObject::Create("Panel");
    o->SetActive(false);
    auto* panel = o->AddComponent<LuaPanel>();
    EXPECT_FALSE(panel->canPool);
    RegisterAll(panel, {"Start", "OnEnable", "OnDisable", "OnDestroy", "OnRecycle"});
    o->SetActive(true);
    Frame();
    panel->SetEnabled(false);
    panel->SetEnabled(true);
    panel->OnRecycle();
    EXPECT_EQ(Journal(), "OnEnable,0;Start,0;OnDisable,0;OnEnable,0;OnRecycle,0");
    Object::DestroyImmediate(o);
    EXPECT_EQ(Journal(), "OnDisable,0;OnDestroy,0");
}

TEST_F(LuaComponents, ARemovedFunctionIsReleasedByTheNextRegistrationOnly) {
    SceneObject* o = SceneObject::Create("Item");
    auto* behaviour = o->AddComponent<LuaUIEventListener>();
    Set("b", behaviour);
    Run("b:RegisterDelegate('OnClick', Tracked('OnClick'))");
    EXPECT_EQ(Alive(), 1);
    Run("b:RemoveDelegate('OnClick') b:RemoveDelegate('OnClick')");
    EXPECT_EQ(behaviour->ParkedCount(), 1u);  // the second removal did nothing
    EXPECT_EQ(Alive(), 1);                    // parked, not released
    Run("b:RegisterDelegate('OnPress', Tracked('OnPress'))");
    EXPECT_EQ(behaviour->ParkedCount(), 0u);
    EXPECT_EQ(Alive(), 1);  // only the new one is held
    Object::DestroyImmediate(o);
    EXPECT_EQ(Alive(), 0);
}

TEST_F(LuaComponents, AFunctionMayRemoveAndReplaceItselfWhileItRuns) {
    auto* button = Widget(panelObject, "Btn", 0, 0, 100, 40);
    auto* listener = button->GetSceneObject()->AddComponent<LuaUIEventListener>();
    Set("b", listener);
    // The second registration releases the parked running function at once.
    Run("b:RegisterDelegate('OnClick', function(go)\n"
        "  b:RemoveDelegate('OnClick')\n"
        "  b:RegisterDelegate('OnClick', Recorder('second'))\n"
        "  collectgarbage()\n"
        "  journal[#journal + 1] = 'first ' .. go.name\n"
        "end)");
    listener->OnClick();
    listener->OnClick();
    EXPECT_EQ(Journal(), "first Btn;second,1,Btn");
    EXPECT_EQ(listener->ParkedCount(), 0u);
}

TEST_F(LuaComponents, ADuplicateRegistrationIsLoggedAndKeepsTheFirst) {
    auto* button = Widget(panelObject, "Btn", 0, 0, 100, 40);
    auto* listener = button->GetSceneObject()->AddComponent<LuaUIEventListener>();
    Set("b", listener);
    kiln::test::LogCatcher log;
    Run("b:RegisterDelegate('OnClick', Recorder('first'))");
    Run("b:RegisterDelegate('OnClick', Tracked('second'))");
    EXPECT_TRUE(log.Has("LuaBehaviour:RegisterDelegate - Don't add the same delegate twice.Btn"));
    EXPECT_EQ(Alive(), 0);  // the ignored function is not kept
    listener->OnClick();
    EXPECT_EQ(Journal(), "first,1,Btn");
}

TEST_F(LuaComponents, ARaisingFunctionIsLoggedWithItsTracebackAndTheObjectGoesOn) {
    auto* button = Widget(panelObject, "Btn", 0, 0, 100, 40);
    auto* listener = button->GetSceneObject()->AddComponent<LuaUIEventListener>();
    Set("b", listener);
    Run("function Explode() error('boom in click') end\n"
        "b:RegisterDelegate('OnClick', function(go) Explode() end)");
    RegisterAll(listener, {"OnPress"});
    kiln::test::LogCatcher log;
    Click(0, 0);
    EXPECT_TRUE(log.Has(LogType::Exception, "boom in click"));
    EXPECT_TRUE(log.Has(LogType::Exception, "stack traceback"));
    EXPECT_TRUE(log.Has(LogType::Exception, "Explode"));
    Click(0, 0);
    EXPECT_EQ(Journal(),
              "OnPress,2,Btn,true;OnPress,2,Btn,false;OnPress,2,Btn,true;OnPress,2,Btn,false");
    EXPECT_TRUE(listener->HasDelegate("OnClick"));
}

TEST_F(LuaComponents, NothingIsCalledWhileTheApplicationIsNotPlaying) {
    SceneObject* o = SceneObject::Create("Item");
    auto* panel = o->AddComponent<LuaPanel>();
    RegisterAll(panel, {"OnRecycle"});
    Application::SetPlaying(false);
    panel->OnRecycle();
    Application::SetPlaying(true);
    EXPECT_EQ(Journal(), "");
    panel->OnRecycle();
    EXPECT_EQ(Journal(), "OnRecycle,0");
}

TEST_F(LuaComponents, QuitReleasesOnceAndTheLaterDestructionCallsNothing) {
    SceneObject* o = SceneObject::Create("Panel");
    auto* panel = o->AddComponent<LuaPanel>();
    Set("p", panel);
    Run("p:RegisterDelegate('OnDestroy', Recorder('OnDestroy'))"
        "p:RegisterDelegate('OnDisable', Tracked('OnDisable'))");
    Run("p:OnApplicationQuit()");  // as the quit does, and the scripts may
    EXPECT_EQ(Journal(), "OnDestroy,0");
    EXPECT_EQ(Alive(), 0);
    Object::DestroyImmediate(o);
    EXPECT_EQ(Journal(), "");
}

TEST_F(LuaComponents, PCAssetsEditionsReleaseNothingAtQuit) {
    SceneObject* configObject = SceneObject::Create("GameConfig");
    auto* config = configObject->AddComponent<GameConfig>();
    config->usePCAssets = true;
    SceneObject* o = SceneObject::Create("Panel");
    auto* panel = o->AddComponent<LuaPanel>();
    Set("p", panel);
    Run("p:RegisterDelegate('OnDestroy', Tracked('OnDestroy'))");
    panel->OnApplicationQuit();
    EXPECT_EQ(Journal(), "");
    EXPECT_EQ(Alive(), 1);
    Object::DestroyImmediate(o);
    EXPECT_EQ(Journal(), "OnDestroy,0");
    Object::DestroyImmediate(configObject);
}

TEST_F(LuaComponents, ReferencesOutlivingTheVmAreDroppedWithoutTouchingIt) {
    SceneObject* o = SceneObject::Create("Panel");
    auto* panel = o->AddComponent<LuaPanel>();
    RegisterAll(panel, {"OnRecycle", "OnDestroy"});
    Set("p", panel);
    Run("p:RemoveDelegate('OnRecycle')");
    SceneObject* itemObject = SceneObject::Create("Item");
    auto* item = itemObject->AddComponent<LuaPhalanxItem>();
    Set("i", item);
    Run("i.data = { name = 'sword' }");
    vm.reset();  // the VM closes first
    panel->OnRecycle();
    Object::DestroyImmediate(o);
    Object::DestroyImmediate(itemObject);
    Frame();
}

TEST_F(LuaComponents, PhalanxItemLogsEveryWriteOfATable) {
    SceneObject* o = SceneObject::Create("Item7");
    auto* item = o->AddComponent<LuaPhalanxItem>();
    Set("i", item);
    kiln::test::LogCatcher log;
    Run("local t = { name = 'sword' } i.data = t i.data = t");
    EXPECT_EQ(log.Count("Item7luaTablesword", LogType::Log), 2);
    Run("assert(i.data.name == 'sword' and i._data == i.data) i.data = nil");
    EXPECT_EQ(log.Count("Item7luaTablesword", LogType::Log), 2);
    Run("assert(i.data == nil)");
}

}  // namespace
