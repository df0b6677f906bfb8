#pragma once

#include <string>

#include "engine/SceneObject.h"
#include "engine/Transform.h"

// Instantiates the start-up UI templates under the 2D UI camera (the loading panel, and the
// update's tips): the first camera whose object carries the tag "UICamera2D".
class SplashPanelHelper {
public:
    static constexpr const char* UICamera2D = "UICamera2D";

    // The transform of the first camera tagged "UICamera2D", searched on every read; null when
    // there is none.
    static kiln::engine::Transform* uiLayer2D();
    // A new instance of the UI template `name` (a path such as "MAIN/UI_LoadPanel") under
    // uiLayer2D(), at the local origin with identity rotation and unit scale; null (with an
    // engine error) when the template is missing.
    static kiln::engine::SceneObject* GetUI(const std::string& name);
    static void DestroyUI(kiln::engine::SceneObject* go);
    // The component T of the first direct child of `go` named `name` that has one, or null.
    template <class T>
    static T* GetChildByName(kiln::engine::SceneObject* go, const std::string& name) {
        if (!go) return nullptr;
        for (kiln::engine::Transform* child : go->GetTransform()->Children())
            if (child->GetSceneObject()->GetName() == name)
                if (T* c = child->GetSceneObject()->GetComponent<T>()) return c;
        return nullptr;
    }
};
