#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace kiln::engine {

/// An object in the scene: a name, a tag, a layer, an active flag, a `Transform` and a list of
/// components. Scene objects are owned by the running `Player`; make them with `Create` and end
/// them with `Object::Destroy`/`DestroyImmediate`, which also destroy the children.
class SceneObject final : public Object {
public:
    ~SceneObject() override;

    /// A new active root object with just a transform. Needs a running `Player`.
    static SceneObject* Create(std::string name = "New Object");

    Transform* GetTransform() const { return m_transform; }

    const std::string& GetTag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }

    int GetLayer() const { return m_layer; }
    /// Sets the layer (0..31); other values are refused with an error logged.
    void SetLayer(int layer);

    bool IsActiveSelf() const { return m_activeSelf; }
    /// Active itself and every parent active.
    bool IsActiveInHierarchy() const;
    void SetActive(bool active);

    /// Keeps this object's root (and so this object) alive across single-mode scene loads.
    void KeepAcrossLoads();
    bool IsKeptAcrossLoads() const;

    /// Adds a component of type `T`, constructed from `args`; it wakes before this returns.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        static_assert(!std::is_same_v<T, Transform>, "every scene object has one transform");
        return static_cast<T*>(
            Attach(std::unique_ptr<Component>(new T(std::forward<Args>(args)...)), nullptr));
    }
    /// Adds a component by registered class name. Unknown names log an error and give nullptr.
    Component* AddComponent(std::string_view className);
    /// Adds a made component, sets the given fields (a JSON object of field name to value, as in
    /// the registry) and then wakes it. Used by `ComponentRegistry` and `ObjectJson`.
    Component* Attach(std::unique_ptr<Component> component, const nlohmann::json* fields);

    /// The first component of type `T` (the transform counts), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    /// The first component whose `TypeName()` equals `typeName`, or nullptr.
    Component* GetComponent(std::string_view typeName) const;
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }
    /// Components of `T` on this object and its descendants, depth first, parents before
    /// children; objects inactive in the hierarchy are skipped unless `includeInactive`.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(includeInactive, [&out](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            return false;
        });
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        CollectInChildren(includeInactive, [&found](Component* c) {
            found = dynamic_cast<T*>(c);
            return found != nullptr;
        });
        return found;
    }
    /// The first `T` on this object or its nearest parent that has one.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = m_transform; t; t = t->GetParent())
            if (T* c = t->GetSceneObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    /// Every live component, the transform first, in the order added.
    std::vector<Component*> GetAllComponents() const;

    /// Finds an active object. A plain name finds the first active object of that name (depth
    /// first over the roots). A path "a/b/c" finds an active object named "a" and then the path
    /// "b/c" below it; a leading '/' ("/a/b") makes "a" a root. Returns nullptr when none.
    static SceneObject* Find(std::string_view nameOrPath);
    /// The first active object with the tag, or nullptr.
    static SceneObject* FindWithTag(std::string_view tag);

    std::string ToString() const override;

protected:
    void DoDestroy() override;

private:
    friend class Player;
    friend class Component;
    friend class Transform;
    explicit SceneObject(std::string name);
    // Calls `visit` for each live component of the subtree, pre-order; stops when it says true.
    template <class F>
    bool CollectInChildren(bool includeInactive, F&& visit) const {
        if (!includeInactive && !IsActiveInHierarchy()) return false;
        for (auto& c : m_components)
            if (!c->IsDestroyed() && visit(c.get())) return true;
        for (Transform* child : m_transform->Children())
            if (child->GetSceneObject()->CollectInChildren(includeInactive, visit)) return true;
        return false;
    }
    void RefreshSubtree();
    void RemoveComponent(Component* component);

    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_keepAcrossLoads = false;
};

}  // namespace kiln::engine
