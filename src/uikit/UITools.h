#pragma once

#include <functional>

#include "engine/Rect.h"
#include "engine/SceneObject.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace kiln::engine {
class Camera;
class ObjectTemplate;
}  // namespace kiln::engine

namespace kiln::uikit {

/// The toolkit's helpers: copies under a parent, searches up the hierarchy, the screen as the
/// toolkit sees it, and conversions between world, screen and UI space.
class UITools {
public:
    using SceneObject = kiln::engine::SceneObject;
    using Vector2 = kiln::engine::Vector2;
    using Vector3 = kiln::engine::Vector3;

    /// A copy of `original` under `parent` with the original's local position, rotation and
    /// scale and the parent's layer; its widgets find their panel again. nullptr when either
    /// is null.
    static SceneObject* AddChild(SceneObject* parent, const SceneObject* original);
    /// An instance of a template under `parent` (reset local transform kept from the template,
    /// the parent's layer); nullptr when either is null.
    static SceneObject* AddChild(SceneObject* parent, const kiln::engine::ObjectTemplate* prefab);
    /// A new empty child of `parent` with a reset local transform and the parent's layer.
    static SceneObject* AddChild(SceneObject* parent, const std::string& name = "New Object");
    /// The first `T` on `object` or its nearest parent that has one.
    template <class T>
    static T* FindInParents(SceneObject* object) {
        return object ? object->GetComponentInParent<T>() : nullptr;
    }
    /// The object a template field names by path: below `from`'s object ("Bg/Fill"), else
    /// below its root, else anywhere (`SceneObject::Find`). nullptr for an empty path.
    static SceneObject* ResolvePath(const kiln::engine::Component* from, const std::string& path);
    /// Tells every widget on `object` and below it that its parent changed.
    static void MarkParentAsChanged(SceneObject* object);

    /// The screen size in pixels as the toolkit reports it (the engine's screen, settable
    /// headless through `engine::Screen::SetSize`).
    static Vector2 ScreenSize();
    /// The screen's safe area in pixels, from the installed provider (the engine's screen safe
    /// area until the shell installs its own).
    static kiln::engine::Rect SafeArea();
    using SafeAreaProvider = std::function<kiln::engine::Rect()>;
    /// Installs the safe-area provider; an empty function restores the engine's.
    static void SetSafeAreaProvider(SafeAreaProvider provider);

    /// A world point seen by `worldCamera`, taken to the same screen point through `uiCamera`
    /// (z set to 0). The point unchanged when a camera is missing.
    static Vector3 WorldToUI(const Vector3& world, const kiln::engine::Camera* worldCamera,
                             const kiln::engine::Camera* uiCamera);
    /// A screen point as a world point of the UI camera's plane (z 0 in world space).
    static Vector3 ScreenToUI(const Vector2& screen, const kiln::engine::Camera* uiCamera);
    /// A world point of the UI as a screen point.
    static Vector2 UIToScreen(const Vector3& world, const kiln::engine::Camera* uiCamera);
};

}  // namespace kiln::uikit
