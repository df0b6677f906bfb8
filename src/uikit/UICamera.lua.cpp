/*
 * Exposes the UI camera to Lua: its per-camera settings, the shared pointer state, hit testing,
 * event sending and the global event handlers. Handlers set from Lua pass through `SetSlot`, which
 * wraps the script function in the matching static slot of `UICamera`, and from then on the
 * camera's event delivery calls it like a C++ handler. Since those slots are static, a handler set
 * here serves every UI camera and replaces whatever the slot held before.
 */
#include "uikit/UICamera.h"
#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "uikit/UIKitLua.h"

namespace kiln::uikit {

namespace {
using SceneObject = kiln::engine::SceneObject;
// A script function with these argument types and no result, short enough to spell the signature
// in each setter below.
template <class... A>
using D = kiln::lua::Delegate<void(A...)>;

// A global handler slot set from Lua: nil (or a dead function) empties it.
template <class Slot, class... A>
void SetSlot(Slot& slot, D<A...> d) {
    // The delegate is captured by value, so the slot keeps its own copy after the setter returns.
    // An empty delegate must clear the slot instead of being wrapped, because a wrapper around it
    // would still make the slot test as filled.
    if (d)
        slot = [d](A... a) { d(a...); };
    else
        slot = nullptr;
}
}  // namespace

void RegisterUICameraLua(kiln::lua::Registry& r) {
    using C = UICamera;
    // `currentCamera` and `lastWorldPosition` are static data members, so small getter functions
    // read them at each access; they get no setter here. `Notify` is bound once per argument kind
    // (none, bool, float, object), and each overload builds the matching alternative of
    // `UICamera::Arg`: a call with `true` arrives as the bool that OnPress or OnHover expects.
    kiln::lua::Class<UICamera>(r, "UICamera")
        .base<kiln::engine::Component>()
        .var("eventReceiverMask", &C::eventReceiverMask)
        .var("allowMultiTouch", &C::allowMultiTouch)
        .var("eventType", &C::eventType)
        .var("useMouse", &C::useMouse)
        .var("useTouch", &C::useTouch)
        .var("useKeyboard", &C::useKeyboard)
        .prop("cachedCamera", &C::GetCamera)
        .prop("hoveredObject", &C::HoveredObject)
        .prop("selectedObject", &C::SelectedObject, &C::SetSelectedObject)
        .prop(
            "currentCamera", +[]() { return C::currentCamera; })
        .prop(
            "lastWorldPosition", +[]() { return C::lastWorldPosition; })
        .func("Raycast", &C::Raycast)
        .func("FindCameraForLayer", &C::FindCameraForLayer)
        .func(
            "Notify", +[](SceneObject* go, std::string name) { C::Notify(go, name); })
        .func(
            "Notify", +[](SceneObject* go, std::string name, bool b) { C::Notify(go, name, b); })
        .func(
            "Notify", +[](SceneObject* go, std::string name, float f) { C::Notify(go, name, f); })
        .func(
            "Notify",
            +[](SceneObject* go, std::string name, SceneObject* o) { C::Notify(go, name, o); })
        .func("ClearGlobalHandlers", &C::ClearGlobalHandlers)
        .func(
            "SetOnClick", +[](D<SceneObject*> d) { SetSlot(C::onClick, d); })
        .func(
            "SetOnDoubleClick", +[](D<SceneObject*> d) { SetSlot(C::onDoubleClick, d); })
        .func(
            "SetOnHover", +[](D<SceneObject*, bool> d) { SetSlot(C::onHover, d); })
        .func(
            "SetOnPress", +[](D<SceneObject*, bool> d) { SetSlot(C::onPress, d); })
        .func(
            "SetOnSelect", +[](D<SceneObject*, bool> d) { SetSlot(C::onSelect, d); })
        .func(
            "SetOnScroll", +[](D<SceneObject*, float> d) { SetSlot(C::onScroll, d); })
        .func(
            "SetOnDrag", +[](D<SceneObject*, kiln::engine::Vector2> d) { SetSlot(C::onDrag, d); })
        .func(
            "SetOnDragStart", +[](D<SceneObject*> d) { SetSlot(C::onDragStart, d); })
        .func(
            "SetOnDragOver", +[](D<SceneObject*, SceneObject*> d) { SetSlot(C::onDragOver, d); })
        .func(
            "SetOnDragOut", +[](D<SceneObject*, SceneObject*> d) { SetSlot(C::onDragOut, d); })
        .func(
            "SetOnDragEnd", +[](D<SceneObject*> d) { SetSlot(C::onDragEnd, d); })
        .func(
            "SetOnDrop", +[](D<SceneObject*, SceneObject*> d) { SetSlot(C::onDrop, d); })
        .func(
            "SetOnKey", +[](D<SceneObject*, kiln::engine::KeyCode> d) { SetSlot(C::onKey, d); })
        .func(
            "SetOnTooltip", +[](D<SceneObject*, bool> d) { SetSlot(C::onTooltip, d); });
}

}  // namespace kiln::uikit
