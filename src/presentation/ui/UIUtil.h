#pragma once

#include <string>
#include <vector>

#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace kiln::engine {
class Component;
class SceneObject;
class Texture2D;
class Transform;
}  // namespace kiln::engine
namespace kiln::lua {
class Registry;
}
namespace kiln::uikit {
class UICamera;
class UIWidget;
}  // namespace kiln::uikit
namespace Core::Common {
class LuaPanel;
}

namespace Core::Utilities {

// The facade through which the scripts build and drive their screens: lookups of children and
// components by name, a get-or-add of components by class name over a fixed table, UI objects
// and textures loaded and recycled through the resource facade, conversions between the game
// camera and the UI camera, screen sizes in UI units and small layout fixes on the toolkit's
// widgets. A component name is the component's class name without namespace, compared exactly.
// Every operation that takes a parent takes a scene object or any component of it. Main thread
// only.
class UIUtil {
public:
    using SceneObject = kiln::engine::SceneObject;
    using Component = kiln::engine::Component;
    using Transform = kiln::engine::Transform;
    using Vector2 = kiln::engine::Vector2;
    using Vector3 = kiln::engine::Vector3;

    // The asset path of a recycled texture ("{0}": its name).
    static constexpr const char* textureFormat = "Texture/{0}";

    // --- Lookups ---
    // The transform at the path below the parent ("a/b"), or null.
    static Transform* GetChildByName(SceneObject* parent, const std::string& name);
    // The named component on the object at the path, or null.
    static Component* GetChildByName(SceneObject* parent, const std::string& componentName,
                                     const std::string& name);
    // deep: the first component of that class on an object of that name anywhere below the
    // parent (the parent included, inactive objects too), in hierarchy order.
    static Component* GetChildByName(SceneObject* parent, const std::string& componentName,
                                     const std::string& name, bool deep);
    static std::vector<Component*> GetChildrenByName(SceneObject* parent,
                                                     const std::string& componentName,
                                                     const std::vector<std::string>& names);
    // deep: only the matches, in hierarchy order.
    static std::vector<Component*> GetChildrenByName(SceneObject* parent,
                                                     const std::string& componentName, bool deep,
                                                     const std::vector<std::string>& names);
    // The names prefix + minIndex ... prefix + maxIndex; an empty result (logged) when the range
    // is reversed.
    static std::vector<Component*> GetChildrenByName(SceneObject* parent,
                                                     const std::string& componentName,
                                                     const std::string& prefix, int minIndex,
                                                     int maxIndex, bool deep = false);
    static std::vector<Component*> GetComponents(SceneObject* object,
                                                 const std::string& componentName);
    static std::vector<Component*> GetComponentsInChildren(SceneObject* object,
                                                           const std::string& componentName);
    static Component* GetChildInComponents(const std::vector<Component*>& components,
                                           const std::string& name);
    // The named component of the object; when it has none and the name is in the get-or-add
    // table, the component is added. Null otherwise.
    static Component* GetComponent(SceneObject* object, const std::string& componentName);
    // The names the get-or-add table holds, in the order added.
    static const std::vector<std::string>& CrossTypeNames();

    // --- UI objects and textures ---
    // An instance of the template `name` of the folder `path` under `parent` (null: the UI
    // layer root of the scene root).
    static SceneObject* GetUIGameObject(const std::string& path, const std::string& name,
                                        Transform* parent);
    static SceneObject* GetUIGameObject(const std::string& name);
    static SceneObject* GetUIGameObject(const std::string& name, Transform* parent);
    // The object's panel component (added when missing), or null when no object came.
    static Common::LuaPanel* GetUI(const std::string& name);
    // Calls the panel's OnRecycle, then hands the object back: to the instance pool when the
    // panel may be pooled, else to be released and destroyed.
    static void RecycleUI(SceneObject* object);
    static kiln::engine::Texture2D* GetTexture(const std::string& name);
    static void RecycleTexture(const std::string& name);
    // Parents `child` under `parent` with a reset local transform and tells the toolkit.
    static void AddChild(Transform* parent, Transform* child);
    // The same at the local position (x, y, z); the toolkit is not told.
    static void AddChild(Transform* parent, Transform* child, int x, int y, int z);
    // Destroys the objects of all children, last first (at the end of the frame).
    static void RemoveAllChildren(Transform* transform);

    // --- Coordinates and screen ---
    static Vector3 WorldToUI(const Vector3& world);
    static void WorldToUI(Transform* target, Transform* source, float offY);
    static Vector3 WorldToView(const Vector3& world);
    static Vector3 ChangePosInUIRoot(SceneObject* object, const Vector3& local);
    static Vector3 ChangePosInTargetRoot(SceneObject* object, const Vector3& local,
                                         Transform* target);
    static float GetScreenAspect();
    // The screen size in UI units (the UI root's active height tall).
    static Vector2 GetResolution();
    // The safe area's size in UI units.
    static Vector2 PembaSize();
    static kiln::uikit::UICamera* GetMainUICamera();
    // The safe area the shell gives the toolkit: the full height, the width less twice the
    // side inset of the channel's display cut-out text ("<any>|<left>|<right>": the smaller
    // inset). A malformed text, or no channel bridge, gives the full screen (logged once per
    // distinct text).
    static kiln::engine::Rect SafeArea();
    // The side inset a cut-out text gives (0 for an empty text), or -1 when it is malformed.
    static float NotchInset(const std::string& text);

    // --- Layout fixes ---
    static void RestGrid(SceneObject* grid);
    static void UpdateAnchorsAllChildren(SceneObject* object);
    static void AdjustHeight(kiln::uikit::UIWidget* widget, int w);
    static void SetUISpriteName(SceneObject* sprite);
    static void ReSetTweenPosition(SceneObject* object);
    static void ReSetTweenRotation(SceneObject* object);
    // Development editions only: writes the asset paths the facade handed out so far, each
    // preceded by a line break, to `recordResourcePath` (nothing when it is empty).
    static void SaveRecordResource();
    static std::string recordResourcePath;

    // Forgets the cached UI root (tests, a new first scene).
    static void ResetCache();

    static void RegisterLua(kiln::lua::Registry& registry);
};

}  // namespace Core::Utilities
