/*
 * Moves an item, or a copy of it, with the pointer that pressed it and hands the object below to
 * the release slot. `OnPress` remembers the pointer, `OnDragStart` accepts only that one and calls
 * `StartDragging`, and `OnDrag` and `OnDragEnd` then act only while `mDragging` is set. When
 * cloning, the pointer's state is redirected to the copy, so the later events of the same drag
 * reach the copy and the original stays in place.
 */
#include "uikit/UIDragDropItem.h"

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "uikit/UIButtonColor.h"
#include "uikit/UITools.h"

namespace kiln::uikit {

void UIDragDropItem::SetCollidersEnabled(bool on) {
    for (auto* c : GetSceneObject()->GetComponents<kiln::engine::Collider>()) c->SetEnabled(on);
}

void UIDragDropItem::OnPress(bool pressed) {
    if (!interactable) return;
    mPressed = pressed;
    if (pressed) mTouch = UICamera::currentTouch;
}

void UIDragDropItem::OnDragStart() {
    // With several fingers down, a drag by a finger other than the one that pressed last is
    // ignored.
    if (!interactable || !IsActiveAndEnabled() || mTouch != UICamera::currentTouch) return;
    StartDragging();
}

UIDragDropItem* UIDragDropItem::StartDragging() {
    if (!interactable || mDragging) return nullptr;
    kiln::engine::Transform* parent = GetTransform()->GetParent();
    if (!parent) return nullptr;
    if (!cloneOnDrag) {
        mDragging = true;
        OnDragDropStart();
        return this;
    }
    // From here on the copy is the dragged item; `mDragging` of the original stays false.
    mPressed = false;
    SceneObject* copy = UITools::AddChild(parent->GetSceneObject(), GetSceneObject());
    if (!copy) return nullptr;
    auto* t = GetTransform();
    copy->GetTransform()->SetLocalPosition(t->GetLocalPosition());
    copy->GetTransform()->SetLocalRotation(t->GetLocalRotation());
    copy->GetTransform()->SetLocalScale(t->GetLocalScale());
    copy->SetName(GetSceneObject()->GetName() + " (Clone)");
    if (auto* bc = copy->GetComponent<UIButtonColor>())
        if (auto* mine = GetSceneObject()->GetComponent<UIButtonColor>())
            bc->SetDefaultColor(mine->GetDefaultColor());
    auto* item = copy->GetComponent<UIDragDropItem>();
    if (!item) {
        // Copies carry registered components only.
        kiln::engine::Log::Error("UIDragDropItem: the copy of " + GetSceneObject()->GetName() +
                                 " has no drag-drop item; register its class to clone it");
        kiln::engine::Object::DestroyImmediate(copy);
        return nullptr;
    }
    UICamera::MouseOrTouch* touch = mTouch ? mTouch : UICamera::currentTouch;
    // Only a pointer that pressed this object is redirected. After that its moves, drag end and
    // release go to the copy, while a `StartDragging` call made without such a press leaves the
    // pointer's targets alone.
    if (touch && touch->pressed.Get() == GetSceneObject()) {
        auto h = copy->GetHandle<SceneObject>();
        touch->last = touch->current = touch->pressed = touch->dragged = h;
    }
    // The copy received neither the press nor the drag start, so its state is filled in by hand.
    // `Start` is called directly so that a derived item can set itself up before `OnClone` and
    // `OnDragDropStart` run on it.
    item->mTouch = touch;
    item->mPressed = true;
    item->mDragging = true;
    item->Start();
    item->OnClone(GetSceneObject());
    item->OnDragDropStart();
    mTouch = nullptr;
    // The pointer no longer refers to the original, so its release and hover end are sent here;
    // otherwise a handler such as a button tint would stay in its pressed look.
    UICamera::Notify(GetSceneObject(), "OnPress", false);
    UICamera::Notify(GetSceneObject(), "OnHover", false);
    return item;
}

// An override that skips this base version leaves the colliders on, and the hit test at release
// can then find the item itself instead of the surface below.
void UIDragDropItem::OnDragDropStart() {
    mDragging = true;
    SetCollidersEnabled(false);
}

void UIDragDropItem::OnDrag(kiln::engine::Vector2 delta) {
    if (!interactable || !mDragging || !IsActiveAndEnabled()) return;
    OnDragDropMove(delta);
}

// Shifts the item by the world distance between the pointer's previous and present positions,
// which keeps the point where it was grabbed. For a pointer at (300, 200) with delta (10, 5) and a
// horizontal restriction, the delta becomes (10, 0) and the item moves by the world step from
// (290, 200) to (300, 200).
void UIDragDropItem::OnDragDropMove(kiln::engine::Vector2 d) {
    if (restriction == Restriction::Horizontal) d.y = 0;
    if (restriction == Restriction::Vertical) d.x = 0;
    UICamera* uc = UICamera::currentCamera;
    kiln::engine::Camera* cam = uc ? uc->GetCamera() : nullptr;
    auto* t = GetTransform();
    if (!cam || !UICamera::currentTouch) return;
    const auto p = UICamera::currentTouch->pos;
    const auto a = cam->ScreenToWorldPoint({p.x - d.x, p.y - d.y, 0});
    const auto b = cam->ScreenToWorldPoint({p.x, p.y, 0});
    auto pos = t->GetPosition() + (b - a);
    t->SetPosition(pos);
}

void UIDragDropItem::OnDragEnd() {
    if (!interactable || !mDragging || !IsActiveAndEnabled()) return;
    // The item never counts as its own surface: if it is the hovered object, the release gets
    // null.
    StopDragging(UICamera::HoveredObject() == GetSceneObject()
                     ? nullptr
                     : UICamera::Raycast(UICamera::currentTouch ? UICamera::currentTouch->pos
                                                                : kiln::engine::Vector2{}));
}

void UIDragDropItem::StopDragging(SceneObject* surface) {
    if (!mDragging) return;
    // Cleared before the virtual call, so an override already sees the drag as over and a nested
    // `StopDragging` does nothing.
    mDragging = false;
    mPressed = false;
    OnDragDropRelease(surface);
}

void UIDragDropItem::OnDragDropRelease(SceneObject*) {
    mTouch = nullptr;
    SetCollidersEnabled(true);
    // `cloneOnDrag` here belongs to the dragged copy, which is destroyed; `OnDragDropEnd`
    // therefore runs only for items dragged themselves.
    if (cloneOnDrag) {
        kiln::engine::Object::Destroy(GetSceneObject());
        return;
    }
    OnDragDropEnd();
}

void UIDragDropItem::Register() {
    using nlohmann::json;
    kiln::engine::ComponentRegistry::Register<UIDragDropItem>("UIDragDropItem")
        .Field("cloneOnDrag", &UIDragDropItem::cloneOnDrag)
        .Field("interactable", &UIDragDropItem::interactable)
        .Field(
            "restriction",
            [](UIDragDropItem& d, const json& j) {
                // Stored as the enum's number, for example 2 for Vertical, so reordering
                // `Restriction` changes the meaning of stored data.
                d.restriction = static_cast<Restriction>(j.get<int>());
            },
            [](const UIDragDropItem& d) { return json(static_cast<int>(d.restriction)); });
}

}  // namespace kiln::uikit
