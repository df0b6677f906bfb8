/*
 * Turns JSON descriptions into scene objects and back. Build and BuildAll open a wake batch on the
 * current Player; inside it BuildTree creates one object, applies its values, attaches its
 * components and calls itself for each child. The batch is closed even when an exception passes
 * through. Malformed entries are logged and left out, so a finished tree can hold less than its
 * description. Write walks the same structure and emits the keys that BuildTree reads.
 */
#include "engine/ObjectJson.h"

#include <typeindex>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"
#include "engine/ValueJson.h"

namespace kiln::engine {

namespace {

using nlohmann::json;

// Reads `key` of `object` into `out` when present; logs and leaves `out` when malformed.
template <class T>
void Read(const json& object, const char* key, const std::string& name, T& out,
          bool (json::*check)() const) {
    auto it = object.find(key);
    if (it == object.end()) return;
    // A null check skips the kind test and leaves the verdict to get<T>(), whose exception is
    // caught below; the three vectors are read this way.
    if (check && !((*it).*check)()) {
        Log::Error("ObjectJson: \"" + std::string(key) + "\" of " + name +
                   " has a wrong kind: " + it->dump());
        return;
    }
    try {
        // The assignment happens only after the conversion has returned, so a throwing get<T>()
        // leaves the caller's default in place.
        out = it->get<T>();
    } catch (const std::exception& e) {
        Log::Error("ObjectJson: \"" + std::string(key) + "\" of " + name + ": " + e.what());
    }
}

SceneObject* BuildTree(const json& desc, Transform* parent) {
    if (!desc.is_object() || !desc.contains("name") || !desc["name"].is_string()) {
        // The dump is cut to 200 bytes because desc may contain a whole subtree.
        Log::Error("ObjectJson: an object needs a JSON object with a text \"name\", received " +
                   desc.dump().substr(0, 200));
        return nullptr;
    }
    std::string name = desc["name"].get<std::string>();
    SceneObject* object = SceneObject::Create(name);
    // These locals hold the defaults: a missing or malformed key leaves them as they are, and the
    // setters below run either way. The tag default comes from the new object itself.
    std::string tag = object->GetTag();
    int layer = 0;
    bool active = true;
    Vector3 position, rotation, scale = Vector3::One();
    Read(desc, "tag", name, tag, &json::is_string);
    Read(desc, "layer", name, layer, &json::is_number_integer);
    Read(desc, "active", name, active, &json::is_boolean);
    Read(desc, "position", name, position, nullptr);
    Read(desc, "rotation", name, rotation, nullptr);
    Read(desc, "scale", name, scale, nullptr);
    object->SetTag(tag);
    object->SetLayer(layer);
    object->SetActive(active);
    Transform* t = object->GetTransform();
    // Parenting comes first, so the local values set below are relative to the final parent.
    if (parent) t->SetParent(parent, false);
    t->SetLocalPosition(position);
    t->SetLocalEulerAngles(rotation);
    t->SetLocalScale(scale);

    if (auto it = desc.find("components"); it != desc.end()) {
        if (!it->is_array()) {
            Log::Error("ObjectJson: \"components\" of " + name + " must be an array");
        } else {
            for (const json& c : *it) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    Log::Error("ObjectJson: a component of " + name +
                               " needs a text \"type\", received " + c.dump());
                    // Only this entry is dropped; the components after it are still attached.
                    continue;
                }
                std::string type = c["type"].get<std::string>();
                auto component = ComponentRegistry::Create(type);
                if (!component) {
                    Log::Error("ObjectJson: unknown component type \"" + type + "\" on " + name +
                               " skipped");
                    continue;
                }
                bool enabled = true;
                Read(c, "enabled", name, enabled, &json::is_boolean);
                // Set before Attach, so the component already has its enabled state when it joins
                // the object.
                component->SetEnabled(enabled);
                // Points into desc rather than copying, and stays null when the entry has no
                // "fields" key.
                const json* fields = nullptr;
                if (auto f = c.find("fields"); f != c.end()) fields = &*f;
                object->Attach(std::move(component), fields);
            }
        }
    }
    // Children follow the object's own components, so the build runs depth first: a root with
    // component A and a child with component B attaches A, then B.
    if (auto it = desc.find("children"); it != desc.end()) {
        if (!it->is_array()) {
            Log::Error("ObjectJson: \"children\" of " + name + " must be an array");
        } else {
            // The result is ignored: a child that is rejected costs its own subtree, and its
            // siblings are still built.
            for (const json& child : *it) BuildTree(child, t);
        }
    }
    return object;
}

}  // namespace

SceneObject* ObjectJson::Build(const json& object, Transform* parent) {
    Player* player = Player::Current();
    if (!player) {
        Log::Error("ObjectJson: no Player is running");
        return nullptr;
    }
    player->BeginWakeBatch();
    SceneObject* built = nullptr;
    try {
        built = BuildTree(object, parent);
    } catch (...) {
        // Without this call the exception would leave the batch open on the Player.
        player->EndWakeBatch();
        throw;
    }
    // Stands outside the try block, so an exception thrown from here cannot close the batch a
    // second time.
    player->EndWakeBatch();
    return built;
}

void ObjectJson::BuildAll(const json& objects, Transform* parent) {
    Player* player = Player::Current();
    if (!player) {
        Log::Error("ObjectJson: no Player is running");
        return;
    }
    // Tested before the batch opens, so this early return has nothing to close.
    if (!objects.is_array()) {
        Log::Error("ObjectJson: an object list must be a JSON array");
        return;
    }
    player->BeginWakeBatch();
    try {
        for (const json& o : objects) BuildTree(o, parent);
    } catch (...) {
        player->EndWakeBatch();
        throw;
    }
    player->EndWakeBatch();
}

json ObjectJson::Write(const SceneObject& object) {
    const Transform* t = object.GetTransform();
    json out = {{"name", object.GetName()},          {"tag", object.GetTag()},
                {"layer", object.GetLayer()},        {"active", object.IsActiveSelf()},
                {"position", t->GetLocalPosition()}, {"rotation", t->GetLocalEulerAngles()},
                {"scale", t->GetLocalScale()}};
    json components = json::array();
    for (Component* c : object.GetAllComponents()) {
        // typeid(*c) gives the run-time class, not Component, and that is the registry key. A
        // class that is not registered has no type name to write, so it is left out.
        const auto* info = ComponentRegistry::Find(std::type_index(typeid(*c)));
        if (!info) continue;
        components.push_back({{"type", info->name},
                              {"enabled", c->IsEnabled()},
                              {"fields", ComponentRegistry::GetFields(*c)}});
    }
    out["components"] = std::move(components);
    json children = json::array();
    // Recursion follows the transform's child order, so building from the result creates the
    // children in that same order.
    for (Transform* child : t->Children()) children.push_back(Write(*child->GetSceneObject()));
    out["children"] = std::move(children);
    return out;
}

}  // namespace kiln::engine
