/*
 * Turns mouse, touch and keyboard input into events on scene objects. Once per frame Update runs
 * ProcessInput, which raycasts each pointer through the cameras and hands it to ProcessPointer,
 * and the mouse to ProcessHover as well. These compare the pointer with what earlier frames left
 * and send press, drag, click, drop, hover and tooltip events through Notify. Pointer, hover and
 * selection state is shared by all instances in file-level variables. Objects are kept as handles
 * between frames, because a handler may destroy them.
 */
#include "uikit/UICamera.h"

#include <algorithm>
#include <map>

#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "engine/Touch.h"
#include "uikit/IUIEventHandler.h"
#include "uikit/UIPanel.h"
#include "uikit/UIWidget.h"

namespace kiln::uikit {

using kiln::engine::Camera;
using kiln::engine::Handle;
using kiln::engine::Input;
using kiln::engine::RaycastHit;

UICamera::MouseOrTouch* UICamera::currentTouch = nullptr;
RaycastHit UICamera::lastHit;
UICamera::Vector3 UICamera::lastWorldPosition;
UICamera* UICamera::currentCamera = nullptr;

namespace {

// The function-local static is built on first use, so a camera constructed during static
// initialisation also finds the list ready.
std::vector<UICamera*>& Cameras() {
    static std::vector<UICamera*> cameras;
    return cameras;
}
int g_nextOrder = 0;
int g_processedFrame = -1;
const kiln::engine::Player* g_processedPlayer = nullptr;
UICamera::MouseOrTouch g_mouse;
std::map<int, UICamera::MouseOrTouch> g_touches;
Handle<UICamera::SceneObject> g_hovered;
Handle<UICamera::SceneObject> g_selected;
Handle<UICamera::SceneObject> g_tooltipObject;
double g_hoverSince = 0;
bool g_tooltipShown = false;
// The finger being followed while multi-touch is off, or -1 when there is none.
int g_firstFinger = -1;

constexpr double kDoubleClickTime = 0.25;

Handle<UICamera::SceneObject> H(UICamera::SceneObject* o) {
    return o ? o->GetHandle<UICamera::SceneObject>() : nullptr;
}

// The depth a hit object is sorted by: its widget's, or the deepest widget below it, or its
// panel's.
int HitDepth(UICamera::SceneObject* o) {
    if (auto* w = o->GetComponent<UIWidget>()) return w->RaycastDepth();
    int best = -1 << 30;
    bool found = false;
    for (UIWidget* w : o->GetComponentsInChildren<UIWidget>()) {
        best = std::max(best, w->RaycastDepth());
        found = true;
    }
    if (found) return best;
    UIPanel* p = UIPanel::Find(o->GetTransform());
    // An object without widgets in a panel of depth 3 counts as 3000; outside any panel it counts
    // as 0.
    return p ? p->GetDepth() * 1000 : 0;
}

// Runs a global callback and logs what it throws, so that a failing callback does not cut short
// the input step that called it.
template <class F>
void CallGlobal(const char* name, const F& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        kiln::engine::Log::Exception(e.what(), name);
    } catch (...) {
        kiln::engine::Log::Exception("unknown exception", name);
    }
}

}  // namespace

UICamera::UICamera() {
    Cameras().push_back(this);
    // Creation order; ProcessInput uses it to find the oldest camera.
    m_order = ++g_nextOrder;
}

// Raw pointers to this camera sit in the list, in currentCamera and in the pressedCam of each
// pointer. They are cleared here so that none outlives the object.
UICamera::~UICamera() {
    auto& all = Cameras();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (currentCamera == this) currentCamera = nullptr;
    for (auto& [id, t] : g_touches)
        if (t.pressedCam == this) t.pressedCam = nullptr;
    if (g_mouse.pressedCam == this) g_mouse.pressedCam = nullptr;
}

void UICamera::OnEnable() {}
void UICamera::OnDisable() {}

Camera* UICamera::GetCamera() const {
    return GetSceneObject()->GetComponent<Camera>();
}

std::vector<UICamera*> UICamera::List() {
    std::vector<UICamera*> out;
    for (UICamera* c : Cameras())
        if (!c->IsDestroyed() && c->IsActiveAndEnabled()) out.push_back(c);
    // Higher camera depth comes first and a missing Camera counts as depth 0. The stable sort
    // keeps cameras of equal depth in creation order.
    std::stable_sort(out.begin(), out.end(), [](UICamera* a, UICamera* b) {
        Camera* ca = a->GetCamera();
        Camera* cb = b->GetCamera();
        const float da = ca ? ca->GetDepth() : 0, db = cb ? cb->GetDepth() : 0;
        return da > db;
    });
    return out;
}

UICamera* UICamera::FindCameraForLayer(int layer) {
    for (UICamera* c : List()) {
        Camera* cam = c->GetCamera();
        // The mask is made unsigned so that bit 31 shifts like the others; the layer must be 0 to
        // 31. With mask 32, layer 5 gives 32 >> 5 = 1 and matches.
        if (cam && ((static_cast<unsigned>(cam->GetCullingMask()) >> layer) & 1u)) return c;
    }
    return nullptr;
}

UICamera::MouseOrTouch& UICamera::Mouse() {
    return g_mouse;
}

UICamera::SceneObject* UICamera::HoveredObject() {
    return g_hovered.Get();
}

UICamera::SceneObject* UICamera::SelectedObject() {
    return g_selected.Get();
}

void UICamera::SetSelectedObject(SceneObject* object) {
    SceneObject* old = g_selected.Get();
    if (old == object) return;
    // Cleared before the old object is told, so a handler that asks for the selection during
    // OnSelect(false) gets null.
    g_selected = nullptr;
    if (old) Notify(old, "OnSelect", false);
    g_selected = H(object);
    if (object) Notify(object, "OnSelect", true);
}

// Tries the cameras from the highest depth down and takes the first that has a visible hit; one
// whose hits are all clipped away lets the next try. A hit also sets lastHit, lastWorldPosition
// and currentCamera, while a miss leaves their earlier values.
UICamera::SceneObject* UICamera::Raycast(const Vector2& screenPos) {
    for (UICamera* uc : List()) {
        Camera* cam = uc->GetCamera();
        if (!cam || !cam->IsActiveAndEnabled()) continue;
        const auto pr = cam->GetPixelRect();
        if (screenPos.x < pr.x || screenPos.y < pr.y || screenPos.x > pr.XMax() ||
            screenPos.y > pr.YMax())
            continue;
        // A layer has to be in both masks: 6 (layers 1 and 2) and 3 (layers 0 and 1) leave 2,
        // which is layer 1.
        const int mask = cam->GetCullingMask() & uc->eventReceiverMask;
        if (mask == 0) continue;
        const kiln::engine::Ray ray = cam->ScreenPointToRay({screenPos.x, screenPos.y, 0});
        // Near 1 and far 101 give a ray of length 100; an empty or reversed range skips the
        // camera.
        const float range = cam->GetFarClipPlane() - cam->GetNearClipPlane();
        if (range <= 0) continue;
        std::vector<RaycastHit> hits = kiln::engine::Physics::RaycastAll(ray, range, mask);
        struct Candidate {
            RaycastHit hit;
            int depth;
        };
        std::vector<Candidate> candidates;
        for (const RaycastHit& h : hits) {
            SceneObject* o = h.collider->GetSceneObject();
            UIPanel* panel = UIPanel::Find(o->GetTransform());
            // A hit at a point the panel reports as not visible is dropped, so the clipped part of
            // an object takes no input.
            if (panel && !panel->IsVisible(h.point)) continue;
            candidates.push_back({h, HitDepth(o)});
        }
        if (candidates.empty()) continue;
        // UI depth decides here, not distance along the ray; hits of equal depth stay in the order
        // RaycastAll gave them.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.depth > b.depth; });
        lastHit = candidates.front().hit;
        lastWorldPosition = lastHit.point;
        currentCamera = uc;
        return lastHit.collider->GetSceneObject();
    }
    return nullptr;
}

void UICamera::Notify(SceneObject* target, std::string_view name, Arg arg) {
    if (target == nullptr || target->IsDestroyed()) return;
    // Tells after the delivery whether the target still exists; the global callback is skipped if
    // a handler destroyed it.
    Handle<SceneObject> keep = H(target);
    auto deliver = [&](auto&& call) {
        // Components added or removed by a handler do not disturb this delivery.
        std::vector<Handle<kiln::engine::Component>> components;
        for (kiln::engine::Component* c : target->GetAllComponents())
            components.push_back(c->GetHandle<kiln::engine::Component>());
        for (auto& hc : components) {
            // Looked up again just before its call, because an earlier handler may have destroyed
            // or disabled this component.
            kiln::engine::Component* c = hc.Get();
            if (!c || !c->IsActiveAndEnabled()) continue;
            auto* handler = dynamic_cast<IUIEventHandler*>(c);
            if (!handler) continue;
            // Caught per component, so the remaining components still get the event when one
            // throws.
            try {
                call(*handler);
            } catch (const std::exception& e) {
                kiln::engine::Log::Exception(e.what(), std::string(name));
            } catch (...) {
                kiln::engine::Log::Exception("unknown exception", std::string(name));
            }
        }
    };
    // An argument of another type than the event takes is read as false, 0, a default vector, null
    // or KeyCode::None.
    const bool b = std::holds_alternative<bool>(arg) && std::get<bool>(arg);
    const float f = std::holds_alternative<float>(arg) ? std::get<float>(arg) : 0.0f;
    const Vector2 v = std::holds_alternative<Vector2>(arg) ? std::get<Vector2>(arg) : Vector2{};
    SceneObject* o =
        std::holds_alternative<SceneObject*>(arg) ? std::get<SceneObject*>(arg) : nullptr;
    const KeyCode k = std::holds_alternative<KeyCode>(arg) ? std::get<KeyCode>(arg) : KeyCode::None;

    // OnSubmit has no global callback, unlike the other events below. A name that matches no
    // branch is ignored.
    if (name == "OnSubmit") {
        deliver([](IUIEventHandler& h) { h.OnSubmit(); });
    } else if (name == "OnClick") {
        deliver([](IUIEventHandler& h) { h.OnClick(); });
        if (onClick && keep) CallGlobal("UICamera.onClick", [&] { onClick(target); });
    } else if (name == "OnDoubleClick") {
        deliver([](IUIEventHandler& h) { h.OnDoubleClick(); });
        if (onDoubleClick && keep)
            CallGlobal("UICamera.onDoubleClick", [&] { onDoubleClick(target); });
    } else if (name == "OnHover") {
        deliver([b](IUIEventHandler& h) { h.OnHover(b); });
        if (onHover && keep) CallGlobal("UICamera.onHover", [&] { onHover(target, b); });
    } else if (name == "OnPress") {
        deliver([b](IUIEventHandler& h) { h.OnPress(b); });
        if (onPress && keep) CallGlobal("UICamera.onPress", [&] { onPress(target, b); });
    } else if (name == "OnSelect") {
        deliver([b](IUIEventHandler& h) { h.OnSelect(b); });
        if (onSelect && keep) CallGlobal("UICamera.onSelect", [&] { onSelect(target, b); });
    } else if (name == "OnScroll") {
        deliver([f](IUIEventHandler& h) { h.OnScroll(f); });
        if (onScroll && keep) CallGlobal("UICamera.onScroll", [&] { onScroll(target, f); });
    } else if (name == "OnDragStart") {
        deliver([](IUIEventHandler& h) { h.OnDragStart(); });
        if (onDragStart && keep) CallGlobal("UICamera.onDragStart", [&] { onDragStart(target); });
    } else if (name == "OnDrag") {
        deliver([v](IUIEventHandler& h) { h.OnDrag(v); });
        if (onDrag && keep) CallGlobal("UICamera.onDrag", [&] { onDrag(target, v); });
    } else if (name == "OnDragOver") {
        deliver([o](IUIEventHandler& h) { h.OnDragOver(o); });
        if (onDragOver && keep) CallGlobal("UICamera.onDragOver", [&] { onDragOver(target, o); });
    } else if (name == "OnDragOut") {
        deliver([o](IUIEventHandler& h) { h.OnDragOut(o); });
        if (onDragOut && keep) CallGlobal("UICamera.onDragOut", [&] { onDragOut(target, o); });
    } else if (name == "OnDragEnd") {
        deliver([](IUIEventHandler& h) { h.OnDragEnd(); });
        if (onDragEnd && keep) CallGlobal("UICamera.onDragEnd", [&] { onDragEnd(target); });
    } else if (name == "OnDrop") {
        deliver([o](IUIEventHandler& h) { h.OnDrop(o); });
        if (onDrop && keep) CallGlobal("UICamera.onDrop", [&] { onDrop(target, o); });
    } else if (name == "OnKey") {
        deliver([k](IUIEventHandler& h) { h.OnKey(k); });
        if (onKey && keep) CallGlobal("UICamera.onKey", [&] { onKey(target, k); });
    } else if (name == "OnTooltip") {
        deliver([b](IUIEventHandler& h) { h.OnTooltip(b); });
        if (onTooltip && keep) CallGlobal("UICamera.onTooltip", [&] { onTooltip(target, b); });
    }
}

void UICamera::ProcessPointer(MouseOrTouch& touch, bool pressed, bool released) {
    currentTouch = &touch;
    const std::vector<UICamera*> cams = List();
    const UICamera* lead = cams.empty() ? nullptr : cams.front();
    // The first camera in depth order gives the drag threshold; without a camera it is 4 for the
    // mouse and 40 for touch.
    const float threshold =
        lead ? (touch.isMouse ? lead->mouseDragThreshold : lead->touchDragThreshold)
             : (touch.isMouse ? 4.0f : 40.0f);
    SceneObject* current = touch.current.Get();

    if (pressed) {
        // A press that arrives while an earlier one is still open first ends that one, so its
        // object does not stay pressed.
        if (SceneObject* old = touch.pressed.Get()) Notify(old, "OnPress", false);
        touch.pressed = H(current);
        touch.dragged = H(current);
        touch.dragStarted = false;
        touch.totalDelta = {};
        touch.pressTime = kiln::engine::Time::RealtimeSinceStartup();
        touch.pressedCam = currentCamera;
        if (current) {
            Notify(current, "OnPress", true);
            // The handle is read again because the OnPress handler may have destroyed the object.
            // A press on empty space does not come here and leaves the selection as it was.
            SetSelectedObject(touch.pressed.Get());
        }
    } else if (touch.pressed && (touch.delta.x != 0 || touch.delta.y != 0)) {
        touch.totalDelta = touch.totalDelta + touch.delta;
        // The moves add up as a vector. With a threshold of 4, (3, 0) and then (0, 3) have length
        // 4.24 and start a drag, while 3 right and 3 back add up to 0.
        if (!touch.dragStarted && touch.totalDelta.Magnitude() > threshold) {
            touch.dragStarted = true;
            if (SceneObject* d = touch.dragged.Get()) {
                Notify(d, "OnDragStart");
                Notify(current, "OnDragOver", d);
            }
        } else if (touch.dragStarted && touch.last != touch.current) {
            // The pointer passed to another object during the drag: the one it left is told before
            // the one it entered. Notify ignores a null target, so empty space needs no test.
            Notify(touch.last.Get(), "OnDragOut", touch.dragged.Get());
            Notify(current, "OnDragOver", touch.dragged.Get());
        }
        // The frame that starts a drag also gets here, so OnDrag follows OnDragStart at once. It
        // carries this frame's movement, not the total.
        if (touch.dragStarted)
            if (SceneObject* d = touch.dragged.Get()) Notify(d, "OnDrag", touch.delta);
    }

    // The order on release is OnDragOut, OnDragEnd, OnPress(false), and then either the click
    // events or OnDrop. The pointer's press state is cleared last, so handlers can still read it
    // through currentTouch.
    if (released) {
        SceneObject* pressedObject = touch.pressed.Get();
        SceneObject* dragged = touch.dragged.Get();
        const bool wasDrag = touch.dragStarted;
        if (wasDrag) {
            Notify(current, "OnDragOut", dragged);
            if (dragged) Notify(dragged, "OnDragEnd");
        }
        if (pressedObject) Notify(pressedObject, "OnPress", false);
        // A click needs the press and the release on the same object with no drag started in
        // between.
        if (!wasDrag && pressedObject && current == pressedObject) {
            const double now = kiln::engine::Time::RealtimeSinceStartup();
            const bool isDouble = touch.lastClicked.Get() == pressedObject &&
                                  touch.clickTime >= 0 && now - touch.clickTime < kDoubleClickTime;
            Notify(pressedObject, "OnClick");
            if (isDouble) Notify(pressedObject, "OnDoubleClick");
            // Clicks at 10.00 and 10.20 s on one object are a double click, as 0.20 < 0.25. The -1
            // and the cleared handle then make a third click at 10.35 count as a new first one.
            touch.clickTime = isDouble ? -1 : now;
            touch.lastClicked = isDouble ? nullptr : H(pressedObject);
        } else if (wasDrag && current) {
            Notify(current, "OnDrop", dragged);
        }
        touch.pressed = nullptr;
        touch.dragged = nullptr;
        touch.dragStarted = false;
        touch.pressedCam = nullptr;
    }
    // currentTouch is set just for the handlers called from this method; outside it is null.
    currentTouch = nullptr;
}

void UICamera::ProcessHover(MouseOrTouch& mouse) {
    SceneObject* now = mouse.current.Get();
    SceneObject* old = g_hovered.Get();
    if (mouse.pressed) return;  // hover does not change during a press
    const double t = kiln::engine::Time::RealtimeSinceStartup();
    if (now != old) {
        if (g_tooltipShown) {
            Notify(g_tooltipObject.Get(), "OnTooltip", false);
            g_tooltipShown = false;
        }
        // Stored before the events go out, so handlers of both the old and the new object already
        // see the new one as hovered.
        g_hovered = H(now);
        if (old) Notify(old, "OnHover", false);
        if (now) Notify(now, "OnHover", true);
        g_hoverSince = t;
    } else if (mouse.delta.x != 0 || mouse.delta.y != 0) {
        if (g_tooltipShown) {
            Notify(g_tooltipObject.Get(), "OnTooltip", false);
            g_tooltipShown = false;
        }
        // Movement restarts the wait. With a delay of 1 s and the last move at 5.0, the tooltip
        // comes in the first frame at or after 6.0.
        g_hoverSince = t;
    } else if (now && !g_tooltipShown) {
        UICamera* first = List().empty() ? nullptr : List().front();
        const float delay = first ? first->tooltipDelay : 1.0f;
        if (t - g_hoverSince >= delay) {
            g_tooltipShown = true;
            g_tooltipObject = H(now);
            Notify(now, "OnTooltip", true);
        }
    }
}

void UICamera::ProcessInput() {
    std::vector<UICamera*> cams = List();
    if (cams.empty()) return;
    UICamera* lead = cams.front();
    // The list is in depth order, but the input switches come from the oldest active camera, the
    // one with the lowest m_order.
    for (UICamera* c : cams)
        if (c->m_order < lead->m_order) lead = c;

    bool touched = false;
    if (lead->useTouch && Input::TouchCount() > 0) {
        touched = true;
        for (int i = 0; i < Input::TouchCount(); ++i) {
            const kiln::engine::Touch t = Input::GetTouch(i);
            using kiln::engine::TouchPhase;
            if (!lead->allowMultiTouch) {
                // With multi-touch off, the first finger to begin holds the input until it is
                // released; other fingers are skipped, even if they go down later.
                if (g_firstFinger < 0 && t.phase == TouchPhase::Began) g_firstFinger = t.fingerId;
                if (t.fingerId != g_firstFinger) continue;
            }
            MouseOrTouch& touch = g_touches[t.fingerId];
            touch.fingerId = t.fingerId;
            const bool pressed = t.phase == TouchPhase::Began;
            const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            // A new touch has no earlier position. Using its own as the last one keeps the delta
            // at zero; otherwise the first frame would look like a jump.
            touch.lastPos = pressed ? t.position : touch.pos;
            touch.pos = t.position;
            touch.delta = pressed ? Vector2{} : touch.pos - touch.lastPos;
            touch.last = touch.current;
            touch.current = H(Raycast(touch.pos));
            // Touch records the hovered object without sending OnHover, and a touch over nothing
            // keeps the earlier one.
            if (touch.current) g_hovered = touch.current;
            ProcessPointer(touch, pressed, released);
            if (released) {
                // The reference touch points into the map, so the entry may be erased only after
                // ProcessPointer is done with it.
                g_touches.erase(t.fingerId);
                if (t.fingerId == g_firstFinger) g_firstFinger = -1;
            }
        }
    }
    // The mouse is left out in a frame with touches, so a touch that is also reported as mouse
    // input is not handled twice.
    if (!touched && lead->useMouse) {
        MouseOrTouch& m = g_mouse;
        m.isMouse = true;
        m.lastPos = m.pos;
        m.pos = Input::MousePosition();
        m.delta = m.pos - m.lastPos;
        m.last = m.current;
        m.current = H(Raycast(m.pos));
        if ((m.delta.x != 0 || m.delta.y != 0) && onMouseMove)
            CallGlobal("UICamera.onMouseMove", [&] { onMouseMove(m.delta); });
        const bool pressed = Input::GetMouseButtonDown(0);
        const bool released = Input::GetMouseButtonUp(0);
        // Hover goes first, so an object reached and pressed in the same frame gets OnHover(true)
        // before OnPress(true).
        ProcessHover(m);
        ProcessPointer(m, pressed, released);
        const float scroll = Input::MouseScrollDelta();
        if (scroll != 0 && m.current) Notify(m.current.Get(), "OnScroll", scroll);
    }
    if (lead->useKeyboard) {
        for (KeyCode key : Input::KeysDown()) {
            // Codes from Mouse0 upwards are not passed on, which keeps mouse buttons out of OnKey.
            if (static_cast<int>(key) >= static_cast<int>(KeyCode::Mouse0)) continue;
            // Read again for each key, because the handler of the key before may have changed the
            // selection.
            SceneObject* target = g_selected.Get();
            if (!target) continue;
            // Return sends OnSubmit and then OnKey too.
            if (key == KeyCode::Return) Notify(target, "OnSubmit");
            Notify(target, "OnKey", key);
        }
    }
}

void UICamera::Update() {
    // Once per frame of the running player (frame counts start again with a new player).
    const int frame = kiln::engine::Time::FrameCount();
    const kiln::engine::Player* player = kiln::engine::Player::Current();
    // When several cameras update in one frame, the first handles the input for all; without this
    // test one click would be sent once per camera.
    if (frame == g_processedFrame && player == g_processedPlayer) return;
    g_processedFrame = frame;
    g_processedPlayer = player;
    ProcessInput();
}

// Drops pointer, hover and selection state without sending closing events such as OnHover(false).
// The list of cameras and the global callbacks stay.
void UICamera::ResetState() {
    g_mouse = MouseOrTouch{};
    g_touches.clear();
    g_hovered = nullptr;
    g_selected = nullptr;
    g_tooltipObject = nullptr;
    g_tooltipShown = false;
    g_firstFinger = -1;
    // Lets the next Update run even if its frame number was already handled.
    g_processedFrame = -1;
    currentTouch = nullptr;
    currentCamera = nullptr;
    lastHit = {};
}

// Empties the static callbacks; handlers on components still get their events.
void UICamera::ClearGlobalHandlers() {
    onClick = nullptr;
    onDoubleClick = nullptr;
    onHover = nullptr;
    onPress = nullptr;
    onSelect = nullptr;
    onScroll = nullptr;
    onDrag = nullptr;
    onDragStart = nullptr;
    onDragOver = nullptr;
    onDragOut = nullptr;
    onDragEnd = nullptr;
    onDrop = nullptr;
    onKey = nullptr;
    onNavigate = nullptr;
    onPan = nullptr;
    onTooltip = nullptr;
    onMouseMove = nullptr;
}

void UICamera::Register() {
    using nlohmann::json;
    // eventType is stored as its integer value, so renumbering the enum would change the meaning
    // of saved data.
    kiln::engine::ComponentRegistry::Register<UICamera>("UICamera")
        .Field(
            "eventType",
            [](UICamera& c, const json& j) { c.eventType = static_cast<EventType>(j.get<int>()); },
            [](const UICamera& c) { return json(static_cast<int>(c.eventType)); })
        .Field("eventReceiverMask", &UICamera::eventReceiverMask)
        .Field("allowMultiTouch", &UICamera::allowMultiTouch)
        .Field("useMouse", &UICamera::useMouse)
        .Field("useTouch", &UICamera::useTouch)
        .Field("useKeyboard", &UICamera::useKeyboard)
        .Field("mouseDragThreshold", &UICamera::mouseDragThreshold)
        .Field("touchDragThreshold", &UICamera::touchDragThreshold)
        .Field("tooltipDelay", &UICamera::tooltipDelay);
}

}  // namespace kiln::uikit
