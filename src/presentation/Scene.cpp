#include "presentation/Scene.h"

#include "engine/SceneObject.h"

namespace Core {

namespace {
Scene* g_instance = nullptr;
}

Scene::~Scene() {
    if (g_instance == this) g_instance = nullptr;
}

Scene* Scene::instance() {
    return g_instance;
}

void Scene::Awake() {
    g_instance = this;
    // The 2D UI layer is the parent of the camera tagged "UICamera2D".
    if (uiLayer2D == nullptr) {
        if (auto* camera = kiln::engine::SceneObject::FindWithTag("UICamera2D")) {
            uiLayer2D = camera->GetTransform()->GetParent();
        }
    }
}

void Scene::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

}  // namespace Core
