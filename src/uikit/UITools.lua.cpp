/*
 * Offers the UITools helpers to Lua as functions on one class, wrapping a call in a lambda where
 * the native signature does not suit a script.
 */
#include "uikit/UITools.h"
#include "engine/Camera.h"
#include "engine/ObjectTemplate.h"
#include "engine/SceneObject.h"
#include "uikit/UIKitLua.h"

namespace kiln::uikit {

void RegisterUIToolsLua(kiln::lua::Registry& r) {
    using T = UITools;
    // Each cast picks one AddChild overload by its exact signature. The overload that makes an
    // empty object gets a name of its own, and its lambda passes the name on explicitly, so the
    // C++ default name does not apply.
    kiln::lua::Class<UITools>(r, "UITools")
        .func("AddChild", static_cast<T::SceneObject* (*)(T::SceneObject*, const T::SceneObject*)>(
                              &T::AddChild))
        .func(
            "AddChild",
            static_cast<T::SceneObject* (*)(T::SceneObject*, const kiln::engine::ObjectTemplate*)>(
                &T::AddChild))
        .func(
            "AddEmptyChild",
            +[](T::SceneObject* parent, std::string name) { return T::AddChild(parent, name); })
        .func("MarkParentAsChanged", &T::MarkParentAsChanged)
        .func("ScreenSize", &T::ScreenSize)
        .func(
            "SafeArea",
            +[]() {
                // The vector carries x, y, width and height in that order.
                const auto a = T::SafeArea();
                return kiln::engine::Vector4(a.x, a.y, a.width, a.height);
            })
        .func("WorldToUI", &T::WorldToUI)
        .func("ScreenToUI", &T::ScreenToUI)
        .func("UIToScreen", &T::UIToScreen);
}

}  // namespace kiln::uikit
