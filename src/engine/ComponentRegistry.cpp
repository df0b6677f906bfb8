/*
 * Keeps component classes in two tables, one by name that owns the entries and one by C++ type
 * that points into it. `Add` fills both. `Create` looks up by name, while `SetFields` and
 * `GetFields` use the component's dynamic type, so they work through a base reference.
 */
#include "engine/ComponentRegistry.h"

#include <algorithm>
#include <map>

#include "engine/Log.h"

namespace kiln::engine {

namespace {

// Entries are kept behind pointers so that `ClassBuilder` may hold on to one.
std::map<std::string, std::unique_ptr<ComponentRegistry::ClassInfo>, std::less<>>& Classes() {
    // `std::less<>` lets `find` take a `string_view` without building a string.
    static std::map<std::string, std::unique_ptr<ComponentRegistry::ClassInfo>, std::less<>> c;
    return c;
}

// The latest registration of each C++ type, for type-to-name lookups.
std::map<std::type_index, ComponentRegistry::ClassInfo*>& ByType() {
    static std::map<std::type_index, ComponentRegistry::ClassInfo*> t;
    return t;
}

}  // namespace

const ComponentRegistry::FieldInfo* ComponentRegistry::ClassInfo::FindField(
    std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

ComponentRegistry::ClassInfo* ComponentRegistry::Add(std::string name, std::type_index type,
                                                     Factory factory) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->type = type;
    info->factory = std::move(factory);
    ClassInfo* raw = info.get();
    auto& classes = Classes();
    if (auto old = classes.find(name); old != classes.end()) {
        auto t = ByType().find(old->second->type);
        // Erased only if the type still points at the entry being replaced. If T was registered as
        // "A" and then "B", giving "A" to another class leaves T pointing at "B".
        if (t != ByType().end() && t->second == old->second.get()) ByType().erase(t);
    }
    // Frees any earlier entry of this name, so the clean-up above has to come first, and
    // `ClassInfo` pointers obtained for it before are no longer valid.
    classes[std::move(name)] = std::move(info);
    ByType()[type] = raw;
    return raw;
}

const ComponentRegistry::ClassInfo* ComponentRegistry::Find(std::string_view name) {
    auto& classes = Classes();
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : it->second.get();
}

const ComponentRegistry::ClassInfo* ComponentRegistry::Find(std::type_index type) {
    auto it = ByType().find(type);
    return it == ByType().end() ? nullptr : it->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    const ClassInfo* info = Find(name);
    return info ? info->factory() : nullptr;
}

void ComponentRegistry::SetFields(Component& component, const nlohmann::json& fields) {
    const ClassInfo* info = Find(std::type_index(typeid(component)));
    // An unregistered class still gets a name for the messages; each of its fields is then
    // reported as unknown.
    std::string className = info ? info->name : component.TypeName();
    if (!fields.is_object()) {
        Log::Error("ComponentRegistry: \"fields\" of " + className +
                   " must be a JSON object, received " + fields.dump());
        return;
    }
    // Runs in the JSON object's key order, which is sorted, not in the order of registration, so a
    // setter must not rely on another field being set first.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* field = info ? info->FindField(it.key()) : nullptr;
        if (!field) {
            Log::Error("ComponentRegistry: " + className + " has no field \"" + it.key() + "\"");
            continue;
        }
        // Caught per field, so a string given for a number is logged and the remaining fields are
        // still set.
        try {
            field->set(component, it.value());
        } catch (const std::exception& e) {
            Log::Error("ComponentRegistry: cannot set " + className + "." + it.key() + " to " +
                       it.value().dump() + ": " + e.what());
        }
    }
}

nlohmann::json ComponentRegistry::GetFields(const Component& component) {
    nlohmann::json out = nlohmann::json::object();
    const ClassInfo* info = Find(std::type_index(typeid(component)));
    if (!info) return out;
    for (const auto& f : info->fields) {
        // `ClassBuilder` wraps an empty getter, so a field registered through it without one
        // appears as null.
        if (f.get) out[f.name] = f.get(component);
    }
    return out;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, info] : Classes()) names.push_back(name);
    return names;
}

}  // namespace kiln::engine
