#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Material.h"

namespace kiln::engine {

/// A camera's own sky: the material drawn behind everything by the camera on the same object
/// (kept as state; nothing is drawn headless). No material: the camera's default sky.
class Skybox : public Component {
public:
    Skybox() = default;

    Material* GetMaterial() const { return m_material.Get(); }
    void SetMaterial(Material* material);

    static void Register();

private:
    Handle<Material> m_material;
};

}  // namespace kiln::engine
