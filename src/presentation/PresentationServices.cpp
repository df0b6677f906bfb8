/*
 * Passes each start-up step on to the scene root, the camera zoom and UIUtil, and undoes the
 * provider at shutdown.
 */
#include "presentation/PresentationServices.h"

#include "presentation/Scene.h"
#include "presentation/scene/CameraZoom.h"
#include "presentation/ui/UIUtil.h"
#include "uikit/UITools.h"

namespace Core {

void PresentationServices::RegisterComponents() {
    CameraZoom::Register();
    Scene::Register();
}

void PresentationServices::RegisterLua(kiln::lua::Registry& registry) {
    Scene::RegisterLua(registry);
    Utilities::UIUtil::RegisterLua(registry);
}

void PresentationServices::Install() {
    kiln::uikit::UITools::SetSafeAreaProvider(&Utilities::UIUtil::SafeArea);
}

void PresentationServices::Uninstall() {
    kiln::uikit::UITools::SetSafeAreaProvider({});
    // Forgets the cached UI root and the noted asset paths, so a later start begins empty.
    Utilities::UIUtil::ResetCache();
}

}  // namespace Core
