/*
 * Creates, finds, switches and destroys scene objects. An object owns its components, while the
 * current `Player` owns the objects and lists the roots; without a player, creating or attaching
 * throws and searching gives null. Activation changes and new components take effect through
 * `Component::Refresh`. Destruction hands objects to the player's `Bury` instead of deleting them
 * on the spot.
 */
#include "engine/SceneObject.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Player.h"

namespace kiln::engine {

namespace {

Player& RequirePlayer() {
    Player* player = Player::Current();
    if (!player) throw std::logic_error("SceneObject: no Player is running");
    return *player;
}

// Pre-order walk of a subtree.
template <class F>
void ForSubtree(SceneObject* object, F&& fn) {
    fn(object);
    // Copied after `fn` has run, so the loop does not depend on the child list staying unchanged
    // while deeper calls run.
    std::vector<Transform*> children = object->GetTransform()->Children();
    for (Transform* child : children) ForSubtree(child->GetSceneObject(), fn);
}

SceneObject* FindByName(const std::vector<Transform*>& level, std::string_view name) {
    for (Transform* t : level) {
        SceneObject* o = t->GetSceneObject();
        if (o->IsDestroyed() || !o->IsActiveInHierarchy()) continue;
        if (o->GetName() == name) return o;
        if (SceneObject* found = FindByName(t->Children(), name)) return found;
    }
    return nullptr;
}

// Depth-first, parents before children: with roots A (child B) and C, the order is A, B, C. An
// inactive or destroyed object is skipped together with everything below it.
template <class F>
SceneObject* FindFirst(const std::vector<Transform*>& level, F&& match) {
    for (Transform* t : level) {
        SceneObject* o = t->GetSceneObject();
        if (o->IsDestroyed() || !o->IsActiveInHierarchy()) continue;
        if (match(o)) return o;
        if (SceneObject* found = FindFirst(t->Children(), match)) return found;
    }
    return nullptr;
}

}  // namespace

SceneObject::SceneObject(std::string name) : Object(std::move(name)) {}

SceneObject::~SceneObject() {
    // All components are marked while they still exist; the member vector frees them afterwards.
    for (auto& c : m_components) c->MarkDestroyed();
}

SceneObject* SceneObject::Create(std::string name) {
    KILN_ASSERT_MAIN_THREAD();
    // Checked before anything is built, so a throw leaves no half-made object behind.
    Player& player = RequirePlayer();
    std::unique_ptr<SceneObject> object(new SceneObject(std::move(name)));
    SceneObject* raw = object.get();
    std::unique_ptr<Transform> transform(new Transform());
    transform->m_owner = raw;
    raw->m_transform = transform.get();
    // The component list owns the transform; `m_transform` is only a shortcut to it.
    raw->m_components.push_back(std::move(transform));
    // Ownership moves to the player, but the object keeps its address, so `raw` stays valid.
    player.AdoptObject(std::move(object));
    player.AddRoot(raw->m_transform);
    return raw;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("SceneObject:SetLayer() layer " + std::to_string(layer) + " of " + GetName() +
                   " is out of range 0..31");
        return;
    }
    m_layer = layer;
}

bool SceneObject::IsActiveInHierarchy() const {
    // One switched-off ancestor is enough: a child that is on under a parent that is off is
    // inactive.
    for (const Transform* t = m_transform; t; t = t->GetParent())
        if (!t->GetSceneObject()->m_activeSelf) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    KILN_ASSERT_MAIN_THREAD();
    if (m_activeSelf == active || IsDestroyed()) return;
    m_activeSelf = active;
    // Descendants are refreshed too, since their active state depends on this object.
    RefreshSubtree();
}

void SceneObject::RefreshSubtree() {
    ForSubtree(this, [](SceneObject* o) {
        if (o->IsDestroyed()) return;
        // A snapshot, so components added or removed during a `Refresh` cannot invalidate the
        // loop.
        std::vector<Component*> list = o->GetAllComponents();
        for (Component* c : list) c->Refresh();
    });
}

void SceneObject::KeepAcrossLoads() {
    // The flag sits on the root, so calling this on a child keeps the whole tree, and an object
    // moved to another tree follows its new root.
    m_transform->GetRoot()->GetSceneObject()->m_keepAcrossLoads = true;
}

bool SceneObject::IsKeptAcrossLoads() const {
    return m_transform->GetRoot()->GetSceneObject()->m_keepAcrossLoads;
}

Component* SceneObject::AddComponent(std::string_view className) {
    auto component = ComponentRegistry::Create(className);
    if (!component) {
        Log::Error("SceneObject:AddComponent() unknown component class \"" +
                   std::string(className) + "\" on " + GetName());
        return nullptr;
    }
    return Attach(std::move(component), nullptr);
}

Component* SceneObject::Attach(std::unique_ptr<Component> component, const nlohmann::json* fields) {
    KILN_ASSERT_MAIN_THREAD();
    if (!component || IsDestroyed()) return nullptr;
    Player& player = RequirePlayer();
    Component* raw = component.get();
    raw->m_owner = this;
    m_components.push_back(std::move(component));
    // The owner and fields are set before registration and the first `Refresh`, so the component
    // already has its values when it is refreshed.
    if (fields) ComponentRegistry::SetFields(*raw, *fields);
    player.RegisterComponent(raw);
    raw->Refresh();
    return raw;
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
    for (auto& c : m_components)
        if (!c->IsDestroyed() && c->TypeName() == typeName) return c.get();
    return nullptr;
}

std::vector<Component*> SceneObject::GetAllComponents() const {
    std::vector<Component*> out;
    for (auto& c : m_components)
        if (!c->IsDestroyed()) out.push_back(c.get());
    return out;
}

void SceneObject::RemoveComponent(Component* component) {
    for (auto it = m_components.begin(); it != m_components.end(); ++it) {
        if (it->get() == component) {
            // Ownership is taken out first because erasing the slot would otherwise delete the
            // component. With no player, `owned` deletes it on leaving this block. A component
            // that is not in the list is ignored.
            std::unique_ptr<Component> owned = std::move(*it);
            m_components.erase(it);
            if (Player* player = Player::Current()) player->Bury(std::move(owned));
            return;
        }
    }
}

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
    Player* player = Player::Current();
    if (!player || nameOrPath.empty()) return nullptr;
    bool rooted = nameOrPath.front() == '/';
    // "/A/B/C" becomes first "A" and rest "B/C", with `rooted` limiting "A" to objects without a
    // parent. A plain "Lamp" has an empty rest and matches at any depth.
    if (rooted) nameOrPath.remove_prefix(1);
    size_t slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
    auto matches = [&](SceneObject* o) {
        if (o->GetName() != first) return false;
        if (rooted && o->GetTransform()->GetParent()) return false;
        if (rest.empty()) return true;
        // The rest of the path is part of the match, so an "A" lacking that child, or whose child
        // is inactive, is passed over and a later "A" can still be found.
        Transform* t = o->GetTransform()->Find(rest);
        return t && t->GetSceneObject()->IsActiveInHierarchy();
    };
    SceneObject* start = FindFirst(player->Roots(), matches);
    if (!start || rest.empty()) return start;
    // Repeats the lookup that has just succeeded in `matches`, so the result is not null.
    return start->GetTransform()->Find(rest)->GetSceneObject();
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    Player* player = Player::Current();
    if (!player) return nullptr;
    return FindFirst(player->Roots(), [&](SceneObject* o) { return o->CompareTag(tag); });
}

std::string SceneObject::ToString() const {
    return GetName() + " (SceneObject)";
}

void SceneObject::DoDestroy() {
    std::vector<SceneObject*> subtree;
    ForSubtree(this, [&](SceneObject* o) {
        // This object is taken without calling `BeginDestroy`; a descendant for which that call
        // returns false stays off the list.
        if (o == this || o->BeginDestroy()) subtree.push_back(o);
    });
    // Every live component of the subtree is disabled before any of them is destroyed.
    for (SceneObject* o : subtree)
        for (Component* c : o->GetAllComponents()) c->Refresh();
    for (SceneObject* o : subtree)
        for (Component* c : o->GetAllComponents()) c->DestroyNow();
    Player* player = Player::Current();
    // Only the top is detached from its parent, as the links below it stay within the subtree
    // being destroyed.
    m_transform->DetachFromParent();
    for (SceneObject* o : subtree) {
        if (o != this) o->MarkDestroyed();
        if (player) {
            // `ReleaseObject` passes ownership out of the player's collection, and an empty result
            // is skipped.
            if (auto owned = player->ReleaseObject(o)) player->Bury(std::move(owned));
        }
    }
}

}  // namespace kiln::engine
