#include "presentation/PresentationServices.h"

#include "presentation/scene/CameraZoom.h"

namespace Core {

void PresentationServices::RegisterComponents() {
    CameraZoom::Register();
}

void PresentationServices::RegisterLua(kiln::lua::Registry& /*registry*/) {}

void PresentationServices::Install() {}

void PresentationServices::Uninstall() {}

}  // namespace Core
