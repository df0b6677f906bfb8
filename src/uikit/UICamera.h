#pragma once

#include <functional>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/KeyCode.h"
#include "engine/Ray.h"
#include "engine/SceneObject.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace kiln::engine {
class Camera;
}

namespace kiln::uikit {

/// The UI toolkit's event camera: a component beside an engine `Camera` that turns the
/// player's pointer, scroll and key input into UI events on the objects it hits.
///
/// Several UI cameras may exist; each hits only colliders on layers in both its camera's
/// culling mask and its `eventReceiverMask`, within its camera's clip range (near to far
/// plane). They are asked in order of camera depth, highest first; the first that hits
/// something takes the event. Among the hits of one camera the topmost widget wins: highest
/// panel depth, then highest widget depth, then the nearest. A point that a clipping panel
/// cuts away hits nothing there.
///
/// Input is read once per frame, in the `Update` of the first enabled UI camera: the engine's
/// injected touches (or, without touches, the mouse: button 0, position and scroll wheel) and
/// the keys that went down. Events go first to every enabled `IUIEventHandler` component of the
/// object, then to the matching global handler below. Drag events keep reaching the object the
/// drag began on even after its collider was switched off.
///
/// Order of one press-drag-release: OnPress(true) and OnSelect(true) on the pressed object;
/// once the pointer moved beyond the drag threshold OnDragStart on it and OnDragOver on what
/// lies under the pointer; each move OnDrag(delta) on the dragged object and, when the object
/// under the pointer changes, OnDragOut on the old and OnDragOver on the new one; at release
/// OnDragOut on the object under the pointer, OnDragEnd on the dragged object, OnPress(false)
/// on the pressed one, then OnClick (and OnDoubleClick within 0.25 s of the previous click on
/// the same object) when released over the pressed object without a drag, or OnDrop(dragged)
/// on the object under the pointer after a drag.
///
/// Main thread only.
class UICamera : public kiln::engine::Component {
public:
    using SceneObject = kiln::engine::SceneObject;
    using Vector2 = kiln::engine::Vector2;
    using Vector3 = kiln::engine::Vector3;
    using KeyCode = kiln::engine::KeyCode;

    enum class EventType { World_3D, UI_3D, World_2D, UI_2D };

    /// One pointer (the mouse, or one finger): its positions and the objects it concerns.
    struct MouseOrTouch {
        Vector2 pos;
        Vector2 lastPos;
        Vector2 delta;
        Vector2 totalDelta;
        kiln::engine::Handle<SceneObject> last;
        kiln::engine::Handle<SceneObject> current;
        kiln::engine::Handle<SceneObject> pressed;
        kiln::engine::Handle<SceneObject> dragged;
        bool dragStarted = false;
        bool touchBegan = false;
        bool isMouse = false;
        int fingerId = -1;
        double pressTime = 0;
        double clickTime = -1;
        kiln::engine::Handle<SceneObject> lastClicked;
        UICamera* pressedCam = nullptr;
    };

    UICamera();
    ~UICamera() override;

    EventType eventType = EventType::UI_3D;
    /// Layers whose colliders receive events through this camera.
    int eventReceiverMask = -1;
    bool allowMultiTouch = true;
    bool useMouse = true;
    bool useTouch = true;
    bool useKeyboard = true;
    float mouseDragThreshold = 4;
    float touchDragThreshold = 40;
    float tooltipDelay = 1;

    /// The engine camera on the same object.
    kiln::engine::Camera* GetCamera() const;

    // --- Global state ------------------------------------------------------------------------
    /// The pointer whose event is being delivered (nullptr between events).
    static MouseOrTouch* currentTouch;
    /// The object under the mouse (or the last touch), and the selected object.
    static SceneObject* HoveredObject();
    static SceneObject* SelectedObject();
    static void SetSelectedObject(SceneObject* object);
    /// The hit of the last hit test.
    static kiln::engine::RaycastHit lastHit;
    static Vector3 lastWorldPosition;
    /// The UI camera that produced the last hit.
    static UICamera* currentCamera;
    /// The mouse pointer's state.
    static MouseOrTouch& Mouse();
    /// Every enabled UI camera, highest camera depth first.
    static std::vector<UICamera*> List();
    /// The first enabled UI camera whose camera draws `layer`, or nullptr.
    static UICamera* FindCameraForLayer(int layer);

    /// The object hit at a screen position, or nullptr; sets `lastHit` and `currentCamera`.
    static SceneObject* Raycast(const Vector2& screenPos);

    /// A UI event's argument.
    using Arg = std::variant<std::monostate, bool, float, Vector2, SceneObject*, KeyCode>;
    /// Sends the event named `eventName` ("OnPress", "OnClick", ...) to the components of
    /// `target`, then to the matching global handler (OnSubmit has none). Unknown names and
    /// null targets do nothing.
    static void Notify(SceneObject* target, std::string_view eventName, Arg arg = {});

    /// Reads this frame's input and delivers its events (the first UI camera's `Update` does
    /// this once per frame).
    static void ProcessInput();
    /// Forgets all pointer state (pressed, dragged, hovered and selected objects).
    static void ResetState();

    // --- Global handlers ---------------------------------------------------------------------
    using VoidDelegate = std::function<void(SceneObject* target)>;
    using BoolDelegate = std::function<void(SceneObject* target, bool state)>;
    using FloatDelegate = std::function<void(SceneObject* target, float delta)>;
    using VectorDelegate = std::function<void(SceneObject* target, Vector2 delta)>;
    using ObjectDelegate = std::function<void(SceneObject* target, SceneObject* other)>;
    using KeyCodeDelegate = std::function<void(SceneObject* target, KeyCode key)>;
    using MoveDelegate = std::function<void(Vector2 delta)>;

    static inline VoidDelegate onClick;
    static inline VoidDelegate onDoubleClick;
    static inline BoolDelegate onHover;
    static inline BoolDelegate onPress;
    static inline BoolDelegate onSelect;
    static inline FloatDelegate onScroll;
    static inline VectorDelegate onDrag;
    static inline VoidDelegate onDragStart;
    static inline ObjectDelegate onDragOver;
    static inline ObjectDelegate onDragOut;
    static inline VoidDelegate onDragEnd;
    static inline ObjectDelegate onDrop;
    static inline KeyCodeDelegate onKey;
    static inline KeyCodeDelegate onNavigate;
    static inline VectorDelegate onPan;
    static inline BoolDelegate onTooltip;
    static inline MoveDelegate onMouseMove;
    /// Empties all seventeen global handlers.
    static void ClearGlobalHandlers();

    static void Register();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    static void ProcessPointer(MouseOrTouch& touch, bool pressed, bool released);
    static void ProcessHover(MouseOrTouch& mouse);
    int m_order = 0;
};

}  // namespace kiln::uikit
