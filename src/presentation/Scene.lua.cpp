// Lua table "Core.Scene": the cameras and UI layer roots read-only, `_skybox` read and write,
// the class-wide touch lock `disableTouch` read and write.
#include "presentation/Scene.h"
#include "engine/Camera.h"
#include "engine/Skybox.h"
#include "luavm/Lua.h"

namespace Core {

// Scripts use these exact names, so a changed key breaks them. Writing `disableTouch` counts
// instead of setting a flag: a script that writes true twice must write false twice, or call
// ResetDisableTouch. `instance`, `disableTouch`, ResetDisableTouch and EnableCameraOpreate bind
// static methods and need no scene root, while the other entries work on one. The camera and layer
// properties hold null until the root's Start has run, and ClearCamera must come before
// RevertCamera.
void Scene::RegisterLua(kiln::lua::Registry& registry) {
    kiln::lua::Class<Scene>(registry, "Core.Scene")
        .base<kiln::engine::Component>()
        .prop("instance", &Scene::instance)
        .prop("mainCamera", &Scene::mainCamera)
        .prop("uiCamera2D", &Scene::uiCamera2D)
        .prop("uiCameraFx", &Scene::uiCameraFx)
        .prop("uiLayer2D", &Scene::uiLayer2D)
        .prop("uiLayer2DTop", &Scene::uiLayer2DTop)
        .prop("uiNameParent", &Scene::uiNameParent)
        .prop("uiDropParent", &Scene::uiDropParent)
        .prop("uiHurtNumParent", &Scene::uiHurtNumParent)
        .prop("uiLayerFx", &Scene::uiLayerFx)
        .prop("notLayer", &Scene::notLayer)
        .prop("defaltLayer", &Scene::defaltLayer)
        .prop("_skybox", &Scene::skybox, &Scene::setSkybox)
        .prop("disableTouch", &Scene::disableTouch, &Scene::setDisableTouch)
        .func("ResetDisableTouch", &Scene::ResetDisableTouch)
        .func("EnableCameraOpreate", &Scene::EnableCameraOpreate)
        .func("SetJesture", &Scene::SetJesture)
        .func("CameraResetDefault", &Scene::CameraResetDefault)
        .func("ClearCamera", &Scene::ClearCamera)
        .func("RevertCamera", &Scene::RevertCamera)
        .func("SetSkyBox", &Scene::SetSkyBox)
        .func("SetSkyBoxEnable", &Scene::SetSkyBoxEnable);
}

}  // namespace Core
