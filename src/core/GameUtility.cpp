#include "core/GameUtility.h"

#include <cmath>
#include <stdexcept>

namespace Tovi::Utils {

using kiln::engine::SceneObject;
using kiln::engine::Transform;
using kiln::engine::Vector3;

namespace {

template <class T>
T* Require(T* object, const char* operation, const char* argument) {
    if (!object || object->IsDestroyed())
        throw std::invalid_argument(std::string("GameUtility.") + operation + ": " + argument +
                                    " is missing");
    return object;
}

Transform* Search(Transform* under, const std::string& childName) {
    if (Transform* hit = under->Find(childName)) return hit;
    for (Transform* child : under->Children())
        if (Transform* hit = Search(child, childName)) return hit;
    return nullptr;
}

}  // namespace

Transform* GameUtility::FindChild(SceneObject* target, const std::string& childName) {
    return Search(Require(target, "FindChild", "target")->GetTransform(), childName);
}

void GameUtility::AddChildToTarget(Transform* target, Transform* child) {
    Require(target, "AddChildToTarget", "target");
    Require(child, "AddChildToTarget", "child");
    child->SetParent(target);
    child->SetLocalScale(Vector3::One());
    child->SetLocalPosition(Vector3::Zero());
    child->SetLocalEulerAngles(Vector3::Zero());
    SetChildLayer(child, target->GetSceneObject()->GetLayer());
}

void GameUtility::SetChildLayer(Transform* target, int layer) {
    Require(target, "SetChildLayer", "target")->GetSceneObject()->SetLayer(layer);
    for (Transform* child : target->Children()) SetChildLayer(child, layer);
}

float GameUtility::Distance(Transform* source, Transform* target) {
    const Vector3 a = Require(source, "Distance", "source")->GetPosition();
    const Vector3 b = Require(target, "Distance", "target")->GetPosition();
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace Tovi::Utils
