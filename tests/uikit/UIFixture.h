/*
 * Builds a small UI scene before each test and drives it with injected mouse input, one 0.02
 * second step at a time. SetUp puts the statics shared between tests into a known state before it
 * creates the root, camera and panel, and TearDown resets the engine's statics afterwards. A test
 * adds widgets below the panel, calls a pointer helper, and then reads the widgets or the journal
 * that the event recorders write.
 */
#pragma once

// A small UI under test: a root of active height 720 on a 1280 x 720 screen, its orthographic
// UI camera (layer "UI"), and a panel, so that one UI unit is one screen pixel and the screen
// centre is the root's origin. Pointer helpers inject input the way a player would and step a
// frame after each.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/BuiltinComponents.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "uikit/IUIEventHandler.h"
#include "uikit/UICamera.h"
#include "uikit/UIKit.h"
#include "uikit/UIPanel.h"
#include "uikit/UIRoot.h"
#include "uikit/UIWidget.h"

namespace uitest {

using namespace kiln::engine;
using namespace kiln::uikit;

// Serves both as the root's layer, which children copy, and as bit 1 << 5 = 32 of the camera's
// culling mask. The two must agree, or the mask would leave out the widgets' layer.
constexpr int kUILayer = 5;

/// A plain widget for tests.
class Box : public UIWidget {
public:
    Box() = default;
};

/// Journals every UI event of its object as "<object>:<Event>(<argument>)".
class EventRecorder : public Component, public IUIEventHandler {
public:
    // One list for all recorders, so events of different objects stay in the order they arrived.
    // It outlives a test, which is why SetUp empties it.
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> j;
        return j;
    }
    void Note(const std::string& e) { Journal().push_back(GetSceneObject()->GetName() + ":" + e); }
    static std::string Name(SceneObject* o) { return o ? o->GetName() : "null"; }
    void OnSubmit() override { Note("OnSubmit"); }
    void OnClick() override { Note("OnClick"); }
    void OnDoubleClick() override { Note("OnDoubleClick"); }
    void OnHover(bool b) override { Note(std::string("OnHover(") + (b ? "true" : "false") + ")"); }
    void OnPress(bool b) override { Note(std::string("OnPress(") + (b ? "true" : "false") + ")"); }
    void OnSelect(bool b) override {
        Note(std::string("OnSelect(") + (b ? "true" : "false") + ")");
    }
    // Keeps one decimal as a whole number, truncated toward zero: 0.5 is noted as 5 and -0.25 as
    // -2.
    void OnScroll(float d) override {
        Note("OnScroll(" + std::to_string(static_cast<int>(d * 10)) + ")");
    }
    void OnDragStart() override { Note("OnDragStart"); }
    // Fractions of a pixel are cut off toward zero, so a delta of (3.7, -2.9) is noted as "3,-2".
    void OnDrag(Vector2 d) override {
        Note("OnDrag(" + std::to_string(static_cast<int>(d.x)) + "," +
             std::to_string(static_cast<int>(d.y)) + ")");
    }
    void OnDragOver(SceneObject* o) override { Note("OnDragOver(" + Name(o) + ")"); }
    void OnDragOut(SceneObject* o) override { Note("OnDragOut(" + Name(o) + ")"); }
    void OnDragEnd() override { Note("OnDragEnd"); }
    void OnDrop(SceneObject* o) override { Note("OnDrop(" + Name(o) + ")"); }
    void OnKey(KeyCode k) override { Note("OnKey(" + std::to_string(static_cast<int>(k)) + ")"); }
};

class UIFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleSink(false);
        RegisterBuiltinComponents();
        RegisterUIKitComponents();
        // Lookup of a name before :: ignores functions, so this reaches the engine's Screen class
        // although the fixture has a method of the same name.
        Screen::SetSize(1280, 720);
        UICamera::ResetState();
        UICamera::ClearGlobalHandlers();
        EventRecorder::Journal().clear();
        rootObject = SceneObject::Create("UIRoot");
        // Must precede the Child calls below, because a child takes its parent's layer at the
        // moment it is created and not later.
        rootObject->SetLayer(kUILayer);
        root = rootObject->AddComponent<UIRoot>();
        cameraObject = Child(rootObject, "Camera");
        camera = MakeUICamera(cameraObject, 0, -10, 10);
        uiCamera = cameraObject->GetComponent<UICamera>();
        panelObject = Child(rootObject, "Panel");
        panel = panelObject->AddComponent<UIPanel>();
    }
    void TearDown() override {
        UICamera::ResetState();
        UICamera::ClearGlobalHandlers();
        Input::Reset();
        Screen::Reset();
        Time::SetTimeScale(1);
    }

    static SceneObject* Child(SceneObject* parent, const std::string& name) {
        SceneObject* o = SceneObject::Create(name);
        o->SetLayer(parent->GetLayer());
        o->GetTransform()->SetParent(parent->GetTransform(), false);
        return o;
    }
    static Camera* MakeUICamera(SceneObject* o, float depth, float nearPlane, float farPlane) {
        Camera* c = o->AddComponent<Camera>();
        c->SetOrthographic(true);
        // Half the visible height, so the view is 2 world units high. The root's scale of 2 / 720
        // makes its 720 units fill exactly that.
        c->SetOrthographicSize(1);
        c->SetNearClipPlane(nearPlane);
        c->SetFarClipPlane(farPlane);
        c->SetDepth(depth);
        c->SetCullingMask(1 << kUILayer);
        o->AddComponent<UICamera>();
        return c;
    }
    /// A widget of the given size at UI position (x, y) under `parent`, with a collider.
    template <class W = Box>
    W* Widget(SceneObject* parent, const std::string& name, float x, float y, int w, int h,
              int depth = 0, bool collider = true) {
        SceneObject* o = Child(parent, name);
        o->GetTransform()->SetLocalPosition({x, y, 0});
        W* widget = o->AddComponent<W>();
        widget->SetDimensions(w, h);
        widget->SetDepth(depth);
        // The collider has the widget's size and no thickness. Tests that only measure or print a
        // widget pass false.
        if (collider)
            o->AddComponent<BoxCollider>()->SetSize(
                {static_cast<float>(w), static_cast<float>(h), 0});
        return widget;
    }
    /// Screen pixel of a UI position.
    static Vector2 Screen(float x, float y) { return {640 + x, 360 + y}; }

    void Frame() { player.Step(0.02f); }
    // Moves without touching the button state, so after Press this drags and after Release it
    // hovers. The mapping (50, -100) to pixel (690, 260) assumes the 1280 x 720 screen of SetUp.
    void MoveTo(float x, float y) {
        Input::InjectMousePosition(Screen(x, y));
        Frame();
    }
    // Position and button are injected before the same step, so the press lands at the new place.
    // The button stays down until Release is called.
    void Press(float x, float y) {
        Input::InjectMousePosition(Screen(x, y));
        Input::InjectMouseButton(0, true);
        Frame();
    }
    void Release(float x, float y) {
        Input::InjectMousePosition(Screen(x, y));
        Input::InjectMouseButton(0, false);
        Frame();
    }
    void Click(float x, float y) {
        Press(x, y);
        Release(x, y);
    }

    // A member, so it exists before SetUp creates the scene and is destroyed after TearDown.
    Player player;
    SceneObject* rootObject = nullptr;
    UIRoot* root = nullptr;
    SceneObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    UICamera* uiCamera = nullptr;
    SceneObject* panelObject = nullptr;
    UIPanel* panel = nullptr;
};

}  // namespace uitest
