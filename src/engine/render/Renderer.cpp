/*
 * Keeps a renderer's material slots and clones shared materials on demand. Slots and clones are
 * both held as handles; m_copies records which materials this renderer made, which stops
 * GetMaterials from cloning twice and tells OnDestroy what to destroy.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"

namespace kiln::engine {

std::vector<Material*> Renderer::GetSharedMaterials() const {
    std::vector<Material*> out;
    out.reserve(m_materials.size());
    for (const auto& m : m_materials) out.push_back(m.Get());
    return out;
}

// m_copies is left alone, so a copy passed back in is still recognised as owned and is not cloned
// again.
void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
    m_materials.clear();
    for (Material* m : materials) m_materials.emplace_back(m);
}

Material* Renderer::GetSharedMaterial() const {
    return m_materials.empty() ? nullptr : m_materials.front().Get();
}

void Renderer::SetSharedMaterial(Material* material) {
    if (m_materials.empty())
        m_materials.emplace_back(material);
    else
        m_materials.front() = Handle<Material>(material);
}

// Callers must rule out null first: a destroyed copy also reads as nullptr and would match it.
bool Renderer::OwnsCopy(const Material* material) const {
    return std::any_of(m_copies.begin(), m_copies.end(),
                       [material](const Handle<Material>& c) { return c.Get() == material; });
}

// Works slot by slot, so two slots sharing one material end up with two separate clones. Empty
// slots stay empty.
std::vector<Material*> Renderer::GetMaterials() {
    for (auto& slot : m_materials) {
        Material* m = slot.Get();
        if (!m || OwnsCopy(m)) continue;
        auto* copy = static_cast<Material*>(m->Clone());
        m_copies.emplace_back(copy);
        slot = Handle<Material>(copy);
    }
    return GetSharedMaterials();
}

Material* Renderer::GetMaterial() {
    if (m_materials.empty()) return nullptr;
    // Clones the materials of all slots, not just the first.
    return GetMaterials().front();
}

void Renderer::OnDestroy() {
    for (auto& copy : m_copies)
        if (Material* m = copy.Get()) Object::Destroy(m);
    m_copies.clear();
}

void RegisterRenderComponents() {
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
}

}  // namespace kiln::engine
