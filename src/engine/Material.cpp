/*
 * Wraps a MaterialRecord, whose maps from property name to value answer the lookups; the shader is
 * kept by name, not by pointer.
 */
#include "engine/Material.h"

#include <stdexcept>

#include "engine/Shader.h"

namespace kiln::engine {

// Base classes are initialized before members, so record.name is read before the record is moved
// from.
Material::Material(MaterialRecord record)
    : Asset(record.name, kKind), m_record(std::move(record)) {}

Material* Material::Create(const Shader* shader) {
    if (!shader || shader->IsDestroyed())
        throw std::invalid_argument(
            "Material: a material needs a shader, and the shader is missing");
    MaterialRecord record;
    record.name = shader->GetName();
    record.shader = shader->GetName();
    return Asset::Adopt(std::make_unique<Material>(std::move(record)));
}

std::unique_ptr<Asset> Material::MakeCopy() const {
    // The by-value constructor parameter copies m_record, so a later SetFloat on one material does
    // not reach the other.
    return std::make_unique<Material>(m_record);
}

bool Material::HasProperty(const std::string& p) const {
    return m_record.floats.count(p) || m_record.colors.count(p) || m_record.vectors.count(p) ||
           m_record.textures.count(p);
}

float Material::GetFloat(const std::string& p, float fallback) const {
    auto it = m_record.floats.find(p);
    return it == m_record.floats.end() ? fallback : it->second;
}

std::string Material::GetTextureName(const std::string& p) const {
    auto it = m_record.textures.find(p);
    return it == m_record.textures.end() ? std::string() : it->second;
}

}  // namespace kiln::engine
