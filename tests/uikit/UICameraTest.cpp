#include <gtest/gtest.h>

#include "UIFixture.h"
#include "uikit/UIEventListener.h"

namespace uitest {
namespace {

using Journal = std::vector<std::string>;

class UICameraTest : public UIFixture {};

// A click on a button reaches the object's listener handlers in the order they were added,
// then the global handler; a handler that removes itself runs this once and never again.
TEST_F(UICameraTest, ClickReachesListenersInOrderThenGlobalHandler) {
    Box* button = Widget(panelObject, "button", 100, 50, 200, 80);
    Journal j;
    UIEventListener* listener = UIEventListener::Get(button->GetSceneObject());
    EXPECT_EQ(UIEventListener::Get(button->GetSceneObject()), listener);  // not added twice
    listener->onClick.Add([&](SceneObject* o) { j.push_back("first:" + o->GetName()); });
    int once = 0;
    once = listener->onClick.Add([&](SceneObject*) {
        j.push_back("once");
        listener->onClick.Remove(once);
    });
    listener->onClick.Add([&](SceneObject*) { j.push_back("third"); });
    UICamera::onClick = [&](SceneObject* o) { j.push_back("global:" + o->GetName()); };

    Click(100, 50);
    EXPECT_EQ(j, (Journal{"first:button", "once", "third", "global:button"}));
    j.clear();
    player.Step(1.0f);  // beyond the double-click time
    Click(150, 60);
    EXPECT_EQ(j, (Journal{"first:button", "third", "global:button"}));
    j.clear();
    Click(300, 50);  // beside the button
    EXPECT_TRUE(j.empty());
}

TEST_F(UICameraTest, ThrowingHandlerIsLoggedAndTheOthersRun) {
    Box* button = Widget(panelObject, "button", 0, 0, 100, 100);
    Journal j;
    UIEventListener* listener = UIEventListener::Get(button->GetSceneObject());
    listener->onClick.Add([&](SceneObject*) { throw std::runtime_error("handler failed"); });
    listener->onClick.Add([&](SceneObject*) { j.push_back("after"); });
    int exceptions = 0;
    const int hook = Log::AddHook([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Exception && m.find("handler failed") != std::string::npos) ++exceptions;
    });
    Click(0, 0);
    Log::RemoveHook(hook);
    EXPECT_EQ(exceptions, 1);
    EXPECT_EQ(j, (Journal{"after"}));
}

// Press, drag across a second object and release on a drop target: the events arrive in order
// with their arguments, drag events keep reaching the source after its collider went off.
TEST_F(UICameraTest, PressDragDropDeliversEventsInOrderWithArguments) {
    Box* source = Widget(panelObject, "source", -200, 0, 100, 100, 1);
    Box* middle = Widget(panelObject, "middle", 0, 0, 100, 100, 1);
    Box* target = Widget(panelObject, "target", 200, 0, 100, 100, 1);
    for (Box* b : {source, middle, target}) b->GetSceneObject()->AddComponent<EventRecorder>();
    Journal global;
    UICamera::onDrop = [&](SceneObject* o, SceneObject* d) {
        global.push_back("drop:" + o->GetName() + "<" + d->GetName());
    };

    Press(-200, 0);
    MoveTo(-190, 0);  // beyond the mouse drag threshold of 4 pixels
    source->GetSceneObject()->GetComponent<BoxCollider>()->SetEnabled(false);
    MoveTo(0, 0);
    MoveTo(200, 10);
    Release(200, 10);
    Frame();  // hover follows the pointer from the frame after the release

    EXPECT_EQ(
        EventRecorder::Journal(),
        (Journal{"source:OnHover(true)", "source:OnPress(true)", "source:OnSelect(true)",
                 "source:OnDragStart", "source:OnDragOver(source)", "source:OnDrag(10,0)",
                 "source:OnDragOut(source)", "middle:OnDragOver(source)", "source:OnDrag(190,0)",
                 "middle:OnDragOut(source)", "target:OnDragOver(source)", "source:OnDrag(200,10)",
                 "target:OnDragOut(source)", "source:OnDragEnd", "source:OnPress(false)",
                 "target:OnDrop(source)", "source:OnHover(false)", "target:OnHover(true)"}));
    EXPECT_EQ(global, (Journal{"drop:target<source"}));
}

TEST_F(UICameraTest, TopmostByPanelDepthThenWidgetDepthWins) {
    Widget(panelObject, "low", 0, 0, 200, 200, 1);
    Widget(panelObject, "high", 0, 0, 100, 100, 5);
    SceneObject* overlayObject = Child(rootObject, "Overlay");
    overlayObject->AddComponent<UIPanel>()->SetDepth(2);
    Widget(overlayObject, "overlay", 150, 0, 100, 100, 0);

    auto hit = [](float x, float y) {
        SceneObject* o = UICamera::Raycast(Screen(x, y));
        return o ? o->GetName() : std::string("none");
    };
    EXPECT_EQ(hit(0, 0), "high");
    EXPECT_EQ(hit(80, 80), "low");
    EXPECT_EQ(hit(120, 0), "overlay");  // deeper panel beats the higher widget depth
    EXPECT_EQ(hit(400, 0), "none");
}

TEST_F(UICameraTest, PointClippedOutByPanelHitsNothingThere) {
    Widget(panelObject, "under", 0, 0, 600, 600, 0);
    SceneObject* listObject = Child(rootObject, "List");
    UIPanel* list = listObject->AddComponent<UIPanel>();
    list->SetDepth(5);
    list->clipping = UIPanel::Clipping::SoftClip;
    list->SetBaseClipRegion({0, 0, 200, 200});
    Widget(listObject, "item", 0, 150, 100, 200, 0);  // spans y 50..250, clipped above 100

    auto hit = [](float x, float y) {
        SceneObject* o = UICamera::Raycast(Screen(x, y));
        return o ? o->GetName() : std::string("none");
    };
    EXPECT_EQ(hit(0, 75), "item");
    EXPECT_EQ(hit(0, 200), "under");
    list->SetClipOffset({0, 100});  // scrolled: the region spans y 0..200 now
    EXPECT_EQ(hit(0, 200), "item");
}

// A second event camera draws the guide's targets at z -11, out of the main UI camera's clip
// range; while the main camera's receiver mask is empty only the mask camera hits them.
TEST_F(UICameraTest, MaskCameraAloneHitsTargetsInItsClipRange) {
    Box* normal = Widget(panelObject, "normal", 0, 0, 300, 300, 10);
    Box* focus = Widget(panelObject, "focus", 0, 0, 100, 100, 0);
    Vector3 p = focus->GetTransform()->GetPosition();
    focus->GetTransform()->SetPosition({p.x, p.y, -11});
    SceneObject* maskObject = Child(rootObject, "GuideMaskEffect");
    MakeUICamera(maskObject, -100, -28, -8);

    auto hit = [](float x, float y) {
        SceneObject* o = UICamera::Raycast(Screen(x, y));
        return o ? o->GetName() : std::string("none");
    };
    EXPECT_EQ(hit(0, 0), "normal");
    uiCamera->eventReceiverMask = 0;
    EXPECT_EQ(hit(0, 0), "focus");
    EXPECT_EQ(hit(120, 0), "none");
    (void)normal;
}

TEST_F(UICameraTest, InjectedScrollAndKeysReachTheirObjects) {
    Box* list = Widget(panelObject, "list", 0, 0, 200, 200);
    list->GetSceneObject()->AddComponent<EventRecorder>();
    MoveTo(10, 10);
    Input::InjectScroll(0.5f);
    Frame();
    Click(10, 10);
    EventRecorder::Journal().clear();
    Input::InjectKey(KeyCode::Return, true);
    Frame();
    Input::InjectKey(KeyCode::Return, false);
    EXPECT_EQ(EventRecorder::Journal(), (Journal{"list:OnSubmit", "list:OnKey(13)"}));
}

TEST_F(UICameraTest, ScrollWheelIsConsumedInTheFrame) {
    Box* list = Widget(panelObject, "list", 0, 0, 200, 200);
    list->GetSceneObject()->AddComponent<EventRecorder>();
    MoveTo(10, 10);
    EventRecorder::Journal().clear();
    Input::InjectScroll(0.3f);
    Input::InjectScroll(0.2f);
    Frame();
    Frame();
    EXPECT_EQ(EventRecorder::Journal(), (Journal{"list:OnScroll(5)"}));
}

TEST_F(UICameraTest, TouchesDriveThePointerAndMultiTouchSwitchKeepsTheFirstFinger) {
    Box* a = Widget(panelObject, "a", -200, 0, 100, 100);
    Box* b = Widget(panelObject, "b", 200, 0, 100, 100);
    Journal j;
    UIEventListener::Get(a->GetSceneObject())->onClick.Add([&](SceneObject* o) {
        j.push_back(o->GetName());
    });
    UIEventListener::Get(b->GetSceneObject())->onClick.Add([&](SceneObject* o) {
        j.push_back(o->GetName());
    });
    // Finger 1 taps a while finger 2 taps b, both down in one frame and up in the next.
    auto tapBoth = [&] {
        Input::InjectTouch({1, Screen(-200, 0), {}, TouchPhase::Began});
        Input::InjectTouch({2, Screen(200, 0), {}, TouchPhase::Began});
        Frame();
        Input::InjectTouch({1, Screen(-200, 0), {}, TouchPhase::Ended});
        Input::InjectTouch({2, Screen(200, 0), {}, TouchPhase::Ended});
        Frame();
    };
    uiCamera->allowMultiTouch = false;
    tapBoth();
    EXPECT_EQ(j, (Journal{"a"}));
    j.clear();
    uiCamera->allowMultiTouch = true;
    tapBoth();
    EXPECT_EQ(j, (Journal{"a", "b"}));
}

}  // namespace
}  // namespace uitest
