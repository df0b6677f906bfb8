/*
 * Stores the sky material as a handle, empty for null, and registers the component by name.
 */
#include "engine/Skybox.h"

#include "engine/ComponentRegistry.h"

namespace kiln::engine {

void Skybox::SetMaterial(Material* material) {
    m_material = material ? material->GetHandle<Material>() : Handle<Material>();
}

void Skybox::Register() {
    ComponentRegistry::Register<Skybox>("Skybox");
}

}  // namespace kiln::engine
