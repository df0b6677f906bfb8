#include "engine/BuiltinComponents.h"

#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/HeightFieldCollider.h"
#include "engine/Skybox.h"
#include "engine/render/Renderer.h"

namespace kiln::engine {

void RegisterBuiltinComponents() {
    // The transform is part of every scene object and is never added by name.
    Camera::Register();
    BoxCollider::Register();
    HeightFieldCollider::Register();
    RegisterRenderComponents();
    Skybox::Register();
}

}  // namespace kiln::engine
