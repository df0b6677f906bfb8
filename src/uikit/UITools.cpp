/*
 * Creates children under a parent, finds objects by path and converts points between world, screen
 * and UI space. The copying overloads of AddChild share the same closing steps: the parent's layer
 * is spread over the whole copy, then its widgets are told to forget their panel. The only state
 * kept here is the installed safe-area provider.
 */
#include "uikit/UITools.h"

#include "engine/Camera.h"
#include "engine/Instantiator.h"
#include "engine/Screen.h"
#include "uikit/UIWidget.h"

namespace kiln::uikit {

namespace {
UITools::SafeAreaProvider& Provider() {
    // A function-local static is built on first use, so a provider can be installed even during
    // static initialisation elsewhere.
    static UITools::SafeAreaProvider provider;
    return provider;
}

void SetLayerRecursive(UITools::SceneObject* o, int layer) {
    o->SetLayer(layer);
    for (auto* child : o->GetTransform()->Children())
        SetLayerRecursive(child->GetSceneObject(), layer);
}
}  // namespace

UITools::SceneObject* UITools::AddChild(SceneObject* parent, const SceneObject* original) {
    if (!parent || !original) return nullptr;
    SceneObject* copy = kiln::engine::Instantiator::Instantiate(original, parent->GetTransform());
    if (!copy) return nullptr;
    copy->SetName(original->GetName());
    SetLayerRecursive(copy, parent->GetLayer());
    // A widget caches its panel, so the copied widgets are told to drop theirs and look again from
    // the new parent.
    MarkParentAsChanged(copy);
    return copy;
}

UITools::SceneObject* UITools::AddChild(SceneObject* parent,
                                        const kiln::engine::ObjectTemplate* prefab) {
    if (!parent || !prefab) return nullptr;
    SceneObject* copy = kiln::engine::Instantiator::Instantiate(prefab, parent->GetTransform());
    if (!copy) return nullptr;
    SetLayerRecursive(copy, parent->GetLayer());
    MarkParentAsChanged(copy);
    return copy;
}

UITools::SceneObject* UITools::AddChild(SceneObject* parent, const std::string& name) {
    SceneObject* o = SceneObject::Create(name);
    // Unlike the copying overloads, a null parent is accepted here: the object is still created
    // and its transform and layer are left as Create made them.
    if (parent) {
        o->GetTransform()->SetParent(parent->GetTransform(), false);
        o->GetTransform()->SetLocalPosition({});
        o->GetTransform()->SetLocalRotation({});
        o->GetTransform()->SetLocalScale(Vector3::One());
        o->SetLayer(parent->GetLayer());
    }
    return o;
}

UITools::SceneObject* UITools::ResolvePath(const kiln::engine::Component* from,
                                           const std::string& path) {
    if (path.empty()) return nullptr;
    if (from) {
        kiln::engine::Transform* t = from->GetTransform();
        // The search goes from near to far and the first match wins. "Bg/Fill" is tried below this
        // object, then as the root's own name, then below the root and last in SceneObject::Find,
        // so two windows that each contain a "Bg/Fill" resolve to their own when asked from
        // inside.
        if (path == ".") return t->GetSceneObject();
        if (auto* found = t->Find(path)) return found->GetSceneObject();
        kiln::engine::Transform* root = t->GetRoot();
        if (root->GetSceneObject()->GetName() == path) return root->GetSceneObject();
        if (auto* found = root->Find(path)) return found->GetSceneObject();
    }
    return SceneObject::Find(path);
}

void UITools::MarkParentAsChanged(SceneObject* object) {
    if (!object) return;
    for (UIWidget* w : object->GetComponentsInChildren<UIWidget>(true)) w->ParentHasChanged();
}

UITools::Vector2 UITools::ScreenSize() {
    return {static_cast<float>(kiln::engine::Screen::Width()),
            static_cast<float>(kiln::engine::Screen::Height())};
}

kiln::engine::Rect UITools::SafeArea() {
    // An empty std::function tests false, which is how clearing the provider falls back to the
    // engine. The provider is called on each query and its result is not cached.
    if (Provider()) return Provider()();
    return kiln::engine::Screen::SafeArea();
}

void UITools::SetSafeAreaProvider(SafeAreaProvider provider) {
    Provider() = std::move(provider);
}

UITools::Vector3 UITools::WorldToUI(const Vector3& world, const kiln::engine::Camera* worldCamera,
                                    const kiln::engine::Camera* uiCamera) {
    if (!worldCamera || !uiCamera) return world;
    Vector3 s = worldCamera->WorldToScreenPoint(world);
    // The depth from the first camera is dropped: a screen point (640, 360, 12) goes on as (640,
    // 360, 0), so only the place on screen decides the result.
    Vector3 p = uiCamera->ScreenToWorldPoint({s.x, s.y, 0});
    p.z = 0;
    return p;
}

UITools::Vector3 UITools::ScreenToUI(const Vector2& screen, const kiln::engine::Camera* uiCamera) {
    // Without a camera the pixels pass through as units, and UIToScreen does the same in reverse,
    // so a round trip still returns the same x and y.
    if (!uiCamera) return {screen.x, screen.y, 0};
    Vector3 p = uiCamera->ScreenToWorldPoint({screen.x, screen.y, 0});
    p.z = 0;
    return p;
}

UITools::Vector2 UITools::UIToScreen(const Vector3& world, const kiln::engine::Camera* uiCamera) {
    if (!uiCamera) return {world.x, world.y};
    const Vector3 s = uiCamera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

}  // namespace kiln::uikit
