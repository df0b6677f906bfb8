/*
 * Checks the JSON trees of templates and scenes and returns a completed copy, leaving the input
 * untouched. Each helper copies its input to `out`, fills in or replaces keys there, and returns
 * an empty text or the first problem found. NormaliseObjectAt calls itself for children and passes
 * the JSON path down, so an error names the exact key. The two public methods add a prefix to that
 * text and wrap it in a BundleResult, dropping the half-filled copy on failure.
 */
#include "engine/bundle/ObjectSchema.h"

#include <string>
#include <utility>

namespace kiln::engine {

namespace {

using nlohmann::json;

// Joins a key to its parent's path: "children[1]" and "tag" give "children[1].tag". At the root
// the path is empty and the key stands alone.
std::string At(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string TypeName(const json& value) {
    return value.type_name();
}

// Each check returns an empty text when fine, else what is wrong.
std::string CheckVector3(const json& object, const std::string& path, const char* key, double fill,
                         json& out) {
    // Only a missing key gets the default. A key that is present with null is refused like any
    // other wrong type.
    if (!object.contains(key)) {
        out[key] = json::array({fill, fill, fill});
        return {};
    }
    const json& value = object.at(key);
    // The size is tested before the elements, so the indexing stays in range.
    if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
        !value[2].is_number()) {
        return At(path, key) + ": expected an array of 3 numbers, got " + value.dump();
    }
    out[key] = value;
    return {};
}

std::string NormaliseComponent(const json& component, const std::string& path, json& out) {
    if (!component.is_object())
        return path + ": expected a component object, got " + TypeName(component);
    // Starting from a full copy is what keeps keys that this schema does not know.
    out = component;
    // The order matters: on a const object, reading a missing key with [] is not allowed, and get
    // would throw on a value that is not a text.
    if (!component.contains("type") || !component["type"].is_string() ||
        component["type"].get<std::string>().empty()) {
        return At(path, "type") + ": expected a non-empty class name";
    }
    if (!component.contains("enabled")) {
        out["enabled"] = true;
    } else if (!component["enabled"].is_boolean()) {
        return At(path, "enabled") + ": expected true or false, got " +
               TypeName(component["enabled"]);
    }
    if (!component.contains("fields")) {
        out["fields"] = json::object();
    } else if (!component["fields"].is_object()) {
        return At(path, "fields") + ": expected an object, got " + TypeName(component["fields"]);
    }
    return {};
}

// `path` is empty for a template's root object, so `where` supplies a word for messages about the
// object as a whole. `depth` is 0 for a root and grows by one per level of children.
std::string NormaliseObjectAt(const json& object, const std::string& path, int depth, json& out) {
    const std::string where = path.empty() ? "object" : path;
    // Tested before any work on the object, which bounds the recursion: depth 128 is still
    // accepted, 129 is refused.
    if (depth > ObjectSchema::kMaxDepth) {
        return where + ": objects nested deeper than " + std::to_string(ObjectSchema::kMaxDepth);
    }
    if (!object.is_object()) return where + ": expected an object, got " + TypeName(object);
    out = object;
    // An empty name is accepted here, unlike a scene's name or a component's type.
    if (!object.contains("name") || !object["name"].is_string()) {
        return At(path, "name") + ": expected a text";
    }
    if (!object.contains("tag")) {
        out["tag"] = "Untagged";
    } else if (!object["tag"].is_string()) {
        return At(path, "tag") + ": expected a text, got " + TypeName(object["tag"]);
    }
    if (!object.contains("layer")) {
        // Only integers count, so 3.0 is refused. An unsigned number too large for long long turns
        // negative in the conversion and fails the lower bound.
        out["layer"] = 0;
    } else if (!object["layer"].is_number_integer() || object["layer"].get<long long>() < 0 ||
               object["layer"].get<long long>() > 31) {
        return At(path, "layer") + ": expected an integer from 0 to 31, got " +
               object["layer"].dump();
    }
    if (!object.contains("active")) {
        out["active"] = true;
    } else if (!object["active"].is_boolean()) {
        return At(path, "active") + ": expected true or false, got " + TypeName(object["active"]);
    }
    static constexpr std::pair<const char*, double> kVectors[] = {
        {"position", 0.0}, {"rotation", 0.0}, {"scale", 1.0}};
    for (const auto& [key, fill] : kVectors) {
        if (std::string problem = CheckVector3(object, path, key, fill, out); !problem.empty()) {
            return problem;
        }
    }
    // Replaces the raw list that came with the copy; without this the normalised components would
    // be appended after the originals. It also gives an empty list when the key is missing.
    out["components"] = json::array();
    if (object.contains("components")) {
        const json& components = object["components"];
        if (!components.is_array()) {
            return At(path, "components") + ": expected an array, got " + TypeName(components);
        }
        for (std::size_t i = 0; i < components.size(); ++i) {
            json normal;
            std::string problem = NormaliseComponent(
                components[i], At(path, "components[" + std::to_string(i) + "]"), normal);
            if (!problem.empty()) return problem;
            out["components"].push_back(std::move(normal));
        }
    }
    // Reset for the same reason as the components.
    out["children"] = json::array();
    if (object.contains("children")) {
        const json& children = object["children"];
        if (!children.is_array()) {
            return At(path, "children") + ": expected an array, got " + TypeName(children);
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            json normal;
            // The path grows with each level, so the first child of "children[1]" is reported as
            // "children[1].children[0]".
            std::string problem = NormaliseObjectAt(
                children[i], At(path, "children[" + std::to_string(i) + "]"), depth + 1, normal);
            if (!problem.empty()) return problem;
            out["children"].push_back(std::move(normal));
        }
    }
    return {};
}

}  // namespace

BundleResult<json> ObjectSchema::NormaliseObject(const json& object) {
    json out;
    std::string problem = NormaliseObjectAt(object, "", 0, out);
    if (!problem.empty()) return BundleResult<json>::Failure("bad OBJECT: " + problem);
    return out;
}

BundleResult<json> ObjectSchema::NormaliseScene(const json& scene) {
    if (!scene.is_object()) {
        return BundleResult<json>::Failure("bad scene description: expected an object, got " +
                                           TypeName(scene));
    }
    json out = scene;
    // The scene's name must not be empty because AddScene uses it as the asset name.
    if (!scene.contains("name") || !scene["name"].is_string() ||
        scene["name"].get<std::string>().empty()) {
        return BundleResult<json>::Failure(
            "bad scene description: name: expected a non-empty text");
    }
    out["objects"] = json::array();
    if (scene.contains("objects")) {
        const json& objects = scene["objects"];
        if (!objects.is_array()) {
            return BundleResult<json>::Failure(
                "bad scene description: objects: expected an array, got " + TypeName(objects));
        }
        // Each top-level object starts again at depth 0, so the nesting limit applies to each tree
        // by itself. The first bad object ends the check.
        for (std::size_t i = 0; i < objects.size(); ++i) {
            json normal;
            std::string problem =
                NormaliseObjectAt(objects[i], "objects[" + std::to_string(i) + "]", 0, normal);
            if (!problem.empty()) {
                return BundleResult<json>::Failure("bad scene description: " + problem);
            }
            out["objects"].push_back(std::move(normal));
        }
    }
    return out;
}

}  // namespace kiln::engine
