#include "engine/BuiltinComponents.h"

#include "engine/ComponentRegistry.h"

namespace kiln::engine {

void RegisterBuiltinComponents() {
    // The transform is part of every scene object and is never added by name. The engine's
    // later components (cameras, audio sources, colliders, ...) register here.
}

}  // namespace kiln::engine
