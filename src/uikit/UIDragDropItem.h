#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "uikit/IUIEventHandler.h"
#include "uikit/UICamera.h"

namespace kiln::uikit {

/// An item the player drags and drops: a drag on it moves it (or, with `cloneOnDrag`, a copy of
/// it) with the pointer, and the release over a surface (the object under the pointer) calls
/// `OnDragDropRelease(surface)`. Its collider is off while it is dragged, so the surface below
/// is what the pointer finds. Derived components override the slots in their order:
/// `OnDragDropStart`, `StartDragging`, `OnDragDropMove`, `OnDragDropRelease`, `OnDragDropEnd`,
/// `OnClone`.
class UIDragDropItem : public kiln::engine::Component, public IUIEventHandler {
public:
    enum class Restriction { None, Horizontal, Vertical, PressAndHold };
    using SceneObject = kiln::engine::SceneObject;

    UIDragDropItem() = default;

    Restriction restriction = Restriction::None;
    bool cloneOnDrag = false;
    bool interactable = true;
    float pressAndHoldDelay = 1;

    bool IsPressed() const { return mPressed; }
    bool IsDragging() const { return mDragging; }
    /// The finger or mouse that drags this item (nullptr when none).
    UICamera::MouseOrTouch* GetTouch() const { return mTouch; }

    /// Begins a drag: with `cloneOnDrag` a copy under the same parent takes over the pointer
    /// and is returned, otherwise this item. nullptr when the item cannot be dragged now (not
    /// interactable, no parent, already dragging).
    virtual UIDragDropItem* StartDragging();
    /// Ends the drag over `surface` (may be null).
    void StopDragging(SceneObject* surface);

    void OnPress(bool pressed) override;
    void OnDragStart() override;
    void OnDrag(kiln::engine::Vector2 delta) override;
    void OnDragEnd() override;

    static void Register();

protected:
    virtual void OnDragDropStart();
    virtual void OnDragDropMove(kiln::engine::Vector2 screenDelta);
    virtual void OnDragDropRelease(SceneObject* surface);
    virtual void OnDragDropEnd() {}
    /// Called on the copy with the object it was copied from.
    virtual void OnClone(SceneObject* /*original*/) {}
    void Start() override {}

    UICamera::MouseOrTouch* mTouch = nullptr;
    bool mPressed = false;
    bool mDragging = false;

private:
    void SetCollidersEnabled(bool on);
};

}  // namespace kiln::uikit
