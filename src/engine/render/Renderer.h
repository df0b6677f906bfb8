#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Material.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace kiln::engine {

/// Base of the components that would draw a mesh: an ordered list of materials (the renderer's
/// slots) and a property block of per-renderer overrides. Nothing is drawn; the state is kept
/// for the code and the scripts that read it.
///
/// The shared materials are the slot list as given. `GetMaterials` gives this renderer its own
/// copies: each slot that does not hold one yet is replaced by a clone of its material, which
/// the renderer owns and destroys with itself; the shared material assets stay untouched.
class Renderer : public Component {
public:
    /// The slots' materials (destroyed ones read as nullptr).
    std::vector<Material*> GetSharedMaterials() const;
    void SetSharedMaterials(const std::vector<Material*>& materials);
    /// The first slot's material, or nullptr.
    Material* GetSharedMaterial() const;
    void SetSharedMaterial(Material* material);
    /// The slots' materials as this renderer's own copies (made on first use).
    std::vector<Material*> GetMaterials();
    void SetMaterials(const std::vector<Material*>& materials) { SetSharedMaterials(materials); }
    Material* GetMaterial();
    int MaterialCount() const { return static_cast<int>(m_materials.size()); }

    /// Copies this renderer's block into `block`, replacing what it held.
    void GetPropertyBlock(MaterialPropertyBlock& block) const { block = m_block; }
    /// Copies `block` into this renderer.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { m_block = block; }
    bool HasPropertyBlock() const { return !m_block.IsEmpty(); }

protected:
    Renderer() = default;
    void OnDestroy() override;

private:
    bool OwnsCopy(const Material* material) const;

    std::vector<Handle<Material>> m_materials;
    std::vector<Handle<Material>> m_copies;  // the clones GetMaterials made
    MaterialPropertyBlock m_block;
};

/// A renderer of a fixed mesh.
class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
};

/// A renderer of a deformable (skinned) mesh.
class SkinnedMeshRenderer final : public Renderer {
public:
    SkinnedMeshRenderer() = default;
};

/// Registers "MeshRenderer" and "SkinnedMeshRenderer" in the component registry; programs call
/// it at start-up (RegisterBuiltinComponents calls it; calling it again is harmless).
void RegisterRenderComponents();

}  // namespace kiln::engine
