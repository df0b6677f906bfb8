/*
 * Builds start-up UI by fetching a template through Resourcer, instantiating it under the tagged
 * camera's transform and resetting its local placement; DestroyUI disposes of the result.
 */
#include "core/SplashPanelHelper.h"

#include "assets/Resourcer.h"
#include "engine/Camera.h"
#include "engine/Instantiator.h"
#include "engine/Log.h"
#include "engine/ObjectTemplate.h"

namespace eng = kiln::engine;

eng::Transform* SplashPanelHelper::uiLayer2D() {
    for (eng::Camera* camera : eng::Camera::AllCameras())
        if (camera->GetSceneObject()->CompareTag(UICamera2D))
            return camera->GetSceneObject()->GetTransform();
    return nullptr;
}

eng::SceneObject* SplashPanelHelper::GetUI(const std::string& name) {
    auto* original = Core::Utilities::Resourcer::GetAsset<eng::ObjectTemplate>(name);
    if (!original) {
        eng::Log::Error(name + "找不到文件");
        return nullptr;
    }
    // Without a tagged camera the parent passed here is null; the instance is requested all the
    // same.
    eng::SceneObject* go = eng::Instantiator::Instantiate(original, uiLayer2D());
    if (!go) return nullptr;
    eng::Transform* t = go->GetTransform();
    t->SetLocalPosition(eng::Vector3::Zero());
    t->SetLocalRotation(eng::Quaternion::Identity());
    t->SetLocalScale(eng::Vector3::One());
    return go;
}

void SplashPanelHelper::DestroyUI(eng::SceneObject* go) {
    // The null that a failed GetUI returns can be passed straight in.
    if (go) eng::Object::Destroy(go);
}
