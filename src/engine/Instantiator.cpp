/*
 * Copies engine objects by finding out what kind each one is and sending it down one of two paths.
 * Templates supply a stored description and scene objects have one written from their present
 * state; both then go through BuildCopy, which renames the description and builds it under the
 * parent. Other assets clone themselves and need no running player.
 */
#include "engine/Instantiator.h"

#include <nlohmann/json.hpp>

#include "engine/Asset.h"
#include "engine/Log.h"
#include "engine/ObjectJson.h"
#include "engine/ObjectTemplate.h"
#include "engine/Player.h"
#include "engine/SceneObject.h"

namespace kiln::engine {

namespace {
// Takes the description by value, because the name is changed below and the template's own
// description must stay as it is. A copy of a copy gains a second suffix: "Crate(Clone)" becomes
// "Crate(Clone)(Clone)".
SceneObject* BuildCopy(nlohmann::json description, const std::string& name, Transform* parent) {
    if (!Player::Current()) {
        Log::Error("Object:Instantiate() no Player is running");
        return nullptr;
    }
    // Named before it is built, so that the copy's Awake already sees its own name.
    description["name"] = name + "(Clone)";
    return ObjectJson::Build(description, parent);
}
}  // namespace

SceneObject* Instantiator::Instantiate(const ObjectTemplate* original, Transform* parent) {
    if (!original || original->IsDestroyed()) {
        Log::Error("Object:Instantiate() the template is null or destroyed");
        return nullptr;
    }
    return BuildCopy(original->Description(), original->GetName(), parent);
}

SceneObject* Instantiator::Instantiate(const SceneObject* original, Transform* parent) {
    if (!original || original->IsDestroyed()) {
        Log::Error("Object:Instantiate() the object is null or destroyed");
        return nullptr;
    }
    return BuildCopy(ObjectJson::Write(*original), original->GetName(), parent);
}

// Picks the overload by runtime type. The casts yield null for a null `original`, so null falls
// through to the error at the end, as does a destroyed asset; destroyed templates and scene
// objects are reported by their own overloads.
Object* Instantiator::Instantiate(const Object* original, Transform* parent) {
    if (auto* t = dynamic_cast<const ObjectTemplate*>(original)) return Instantiate(t, parent);
    if (auto* o = dynamic_cast<const SceneObject*>(original)) return Instantiate(o, parent);
    if (auto* a = dynamic_cast<const Asset*>(original); a && !a->IsDestroyed()) return a->Clone();
    Log::Error("Object:Instantiate() cannot copy " +
               (original ? original->ToString() : std::string("null")));
    return nullptr;
}

}  // namespace kiln::engine
