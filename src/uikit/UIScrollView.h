#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"
#include "uikit/IUIEventHandler.h"
#include "uikit/UIWidget.h"

namespace kiln::uikit {

class UIPanel;
class UIScrollBar;

/// Scrolls the content of a clipping panel: sits on the panel's object, whose children are the
/// content. Dragging (on the panel's own collider, or on content that carries
/// `UIDragScrollView`) moves the panel's object and its clip offset the opposite way, so the
/// clip region stays still and the content slides under it, along `movement`.
///
/// With `MomentumAndSpring`, dragging beyond the content's ends goes at half speed and, at the
/// release, a content out of place springs back inside the view (`SpringPanel`, strength 13).
/// With momentum the content coasts after the release. `onDragFinished` runs once per
/// release; `ResetPosition` places the content at its `contentPivot` corner of the view.
class UIScrollView : public kiln::engine::Component, public IUIEventHandler {
public:
    enum class Movement { Horizontal, Vertical, Unrestricted, Custom };
    enum class DragEffect { None, Momentum, MomentumAndSpring };

    UIScrollView() = default;

    Movement movement = Movement::Horizontal;
    DragEffect dragEffect = DragEffect::MomentumAndSpring;
    Pivot contentPivot = Pivot::TopLeft;
    bool restrictWithinPanel = true;
    bool disableDragIfFits = false;
    bool smoothDragStart = false;
    float scrollWheelFactor = 0.25f;
    float momentumAmount = 35;
    kiln::engine::Vector2 customMovement{1, 0};
    /// Called once each time a drag ends (one slot; assigning replaces it).
    std::function<void()> onDragFinished;
    std::function<void()> onDragStarted;
    std::function<void()> onStoppedMoving;

    UIPanel* GetPanel() const;
    bool IsDragging() const { return m_pressed && m_dragStarted; }
    /// The content's bounds in the panel's local space (left, bottom, right, top).
    kiln::engine::Vector4 Bounds() const;
    /// Whether the content fits the view along the movement.
    bool ShouldMove() const;

    /// Moves the content by `delta` (panel local units): the panel's object moves, its clip
    /// offset the other way.
    void MoveRelative(kiln::engine::Vector3 delta);
    /// Moves the content back inside the view (springing there unless `instant`); false when
    /// it already is.
    bool RestrictWithinBounds(bool instant);
    /// Places the content at its `contentPivot` corner of the view and stops any motion.
    void ResetPosition();
    /// Moves the content by a drag of the pointer (screen pixels).
    void Drag(kiln::engine::Vector2 screenDelta);
    void Press(bool pressed);
    void Scroll(float delta);

    void OnPress(bool pressed) override { Press(pressed); }
    void OnDrag(kiln::engine::Vector2 delta) override { Drag(delta); }
    void OnScroll(float delta) override { Scroll(delta); }

    static void Register();

protected:
    void LateUpdate() override;

private:
    kiln::engine::Vector3 ConstrainOffset() const;
    kiln::engine::Vector3 AxisMask(kiln::engine::Vector3 v) const;
    bool m_pressed = false;
    bool m_dragStarted = false;
    kiln::engine::Vector3 m_momentum;
    mutable kiln::engine::Handle<UIPanel> m_panel;
};

}  // namespace kiln::uikit
