#pragma once

// The typed scene-object forms of Util for the shell's own code.

#include <stdexcept>
#include <string>

#include "core/Util.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

template <class T>
T* Util::Add(SceneObject* go) {
    if (!go || go->IsDestroyed()) return nullptr;
    for (T* old : go->GetComponents<T>()) kiln::engine::Object::Destroy(old);
    return go->AddComponent<T>();
}

template <class T>
T* Util::Add(Transform* go) {
    return go && !go->IsDestroyed() ? Add<T>(go->GetSceneObject()) : nullptr;
}

template <class T>
T* Util::Get(SceneObject* go, const std::string& subnode) {
    if (!go || go->IsDestroyed()) return nullptr;
    return Get<T>(go->GetTransform(), subnode);
}

template <class T>
T* Util::Get(Transform* go, const std::string& subnode) {
    if (!go || go->IsDestroyed()) return nullptr;
    Transform* sub = go->Find(subnode);
    return sub ? sub->GetSceneObject()->GetComponent<T>() : nullptr;
}

template <class T>
T* Util::Get(Component* go, const std::string& subnode) {
    if (!go || go->IsDestroyed()) throw std::invalid_argument("Util.Get: the component is missing");
    Transform* sub = go->GetTransform()->Find(subnode);
    if (!sub) throw std::invalid_argument("Util.Get: no object at " + subnode);
    return sub->GetSceneObject()->GetComponent<T>();
}
