#include "presentation/PresentationServices.h"

#include "presentation/Scene.h"
#include "presentation/scene/CameraZoom.h"

namespace Core {

void PresentationServices::RegisterComponents() {
    CameraZoom::Register();
    Scene::Register();
}

void PresentationServices::RegisterLua(kiln::lua::Registry& registry) {
    Scene::RegisterLua(registry);
}

void PresentationServices::Install() {}

void PresentationServices::Uninstall() {}

}  // namespace Core
