#pragma once

#include "engine/KeyCode.h"
#include "engine/Vector2.h"

namespace kiln::engine {
class SceneObject;
}

namespace kiln::uikit {

/// The UI events the UI camera delivers to the components of the object it hit. A component
/// that wants them implements this interface beside `engine::Component`; every method does
/// nothing by default.
///
/// Drag events (`OnDragStart`, `OnDrag`, `OnDragEnd`) go to the object the drag began on, even
/// when its collider was switched off since; the others go to the object under the pointer.
class IUIEventHandler {
public:
    using SceneObject = kiln::engine::SceneObject;
    virtual ~IUIEventHandler() = default;

    virtual void OnSubmit() {}
    virtual void OnClick() {}
    virtual void OnDoubleClick() {}
    virtual void OnHover(bool /*isOver*/) {}
    virtual void OnPress(bool /*isPressed*/) {}
    virtual void OnSelect(bool /*selected*/) {}
    virtual void OnScroll(float /*delta*/) {}
    virtual void OnDragStart() {}
    virtual void OnDrag(kiln::engine::Vector2 /*delta*/) {}
    /// Something (`dragged`) is dragged over this object.
    virtual void OnDragOver(SceneObject* /*dragged*/) {}
    /// Something (`dragged`) is dragged out of this object.
    virtual void OnDragOut(SceneObject* /*dragged*/) {}
    virtual void OnDragEnd() {}
    /// `dropped` (may be null) was dropped on this object.
    virtual void OnDrop(SceneObject* /*dropped*/) {}
    virtual void OnKey(kiln::engine::KeyCode /*key*/) {}
    virtual void OnTooltip(bool /*show*/) {}
};

}  // namespace kiln::uikit
