#include "engine/BuiltinComponents.h"

#include "engine/ComponentRegistry.h"
#include "engine/render/Renderer.h"

namespace kiln::engine {

void RegisterBuiltinComponents() {
    // The transform is part of every scene object and is never added by name. The engine's
    // later components (cameras, audio sources, colliders, ...) register here.
    RegisterRenderComponents();
}

}  // namespace kiln::engine
