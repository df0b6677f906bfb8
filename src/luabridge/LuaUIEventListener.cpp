/*
 * Turns input callbacks of the UI toolkit into delegate calls by name. Most handlers go through
 * CallWithCollider, which asks isColliderEnabled and through it refreshes the cached collider
 * handle; the callbacks of a drag's own object call _CallDelegate directly.
 */
#include "luabridge/LuaUIEventListener.h"

#include "engine/Collider.h"
#include "engine/ComponentRegistry.h"
#include "engine/SceneObject.h"

namespace Core::Common {

LuaUIEventListener::LuaUIEventListener() = default;
LuaUIEventListener::~LuaUIEventListener() = default;

void LuaUIEventListener::Register() {
    kiln::engine::ComponentRegistry::Register<LuaUIEventListener>("LuaUIEventListener");
}

// A handle that yields null, on first use or once the collider is gone, leads to a new lookup. On
// an object without a collider an empty handle is stored, so the next call searches again.
kiln::engine::Collider* LuaUIEventListener::Collider() {
    kiln::engine::Collider* collider = _c.Get();
    if (collider == nullptr) {
        collider = GetSceneObject()->GetComponent<kiln::engine::Collider>();
        _c = collider ? collider->GetHandle<kiln::engine::Collider>()
                      : kiln::engine::Handle<kiln::engine::Collider>();
    }
    return collider;
}

bool LuaUIEventListener::isColliderEnabled() {
    kiln::engine::Collider* collider = Collider();
    return collider != nullptr && collider->IsEnabled();
}

// The state is read at the moment of the event, so switching the collider off silences the next
// event without any unregistering.
void LuaUIEventListener::CallWithCollider(const char* name, const Arg& p2) {
    if (isColliderEnabled()) _CallDelegate(name, GetSceneObject(), p2);
}

void LuaUIEventListener::OnSubmit() {
    CallWithCollider("OnSubmit");
}
void LuaUIEventListener::OnClick() {
    CallWithCollider("OnClick");
}
void LuaUIEventListener::OnDoubleClick() {
    CallWithCollider("OnDoubleClick");
}
void LuaUIEventListener::OnHover(bool isOver) {
    CallWithCollider("OnHover", isOver);
}
void LuaUIEventListener::OnPress(bool isPressed) {
    CallWithCollider("OnPress", isPressed);
}
void LuaUIEventListener::OnSelect(bool selected) {
    CallWithCollider("OnSelect", selected);
}
void LuaUIEventListener::OnScroll(float delta) {
    CallWithCollider("OnScroll", delta);
}
void LuaUIEventListener::OnDragStart() {
    _CallDelegate("OnDragStart", GetSceneObject());
}
void LuaUIEventListener::OnDrag(kiln::engine::Vector2 delta) {
    _CallDelegate("OnDrag", GetSceneObject(), delta);
}
// The dragged object is not passed on, here or in OnDragOut; OnDrop does pass the dropped one.
void LuaUIEventListener::OnDragOver(SceneObject* /*dragged*/) {
    CallWithCollider("OnDragOver");
}
void LuaUIEventListener::OnDragOut(SceneObject* /*dragged*/) {
    CallWithCollider("OnDragOut");
}
void LuaUIEventListener::OnDragEnd() {
    _CallDelegate("OnDragEnd", GetSceneObject());
}
void LuaUIEventListener::OnDrop(SceneObject* dropped) {
    CallWithCollider("OnDrop", dropped);
}
// The cast hands the key over as an integer instead of an enum value.
void LuaUIEventListener::OnKey(kiln::engine::KeyCode key) {
    CallWithCollider("OnKey", static_cast<int>(key));
}
void LuaUIEventListener::OnTooltip(bool show) {
    CallWithCollider("OnTooltip", show);
}

}  // namespace Core::Common
