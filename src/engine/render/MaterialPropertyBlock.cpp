/*
 * Stores property overrides in four separate maps, one per value type, so the same name can hold a
 * float and a texture at once. The getters look up without inserting, so reading an unset name
 * leaves HasProperty and IsEmpty unchanged.
 */
#include "engine/render/MaterialPropertyBlock.h"

namespace kiln::engine {

float MaterialPropertyBlock::GetFloat(const std::string& name) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? 0.0f : it->second;
}

Color MaterialPropertyBlock::GetColor(const std::string& name) const {
    auto it = m_colors.find(name);
    return it == m_colors.end() ? Color::Clear() : it->second;
}

Vector4 MaterialPropertyBlock::GetVector(const std::string& name) const {
    auto it = m_vectors.find(name);
    return it == m_vectors.end() ? Vector4() : it->second;
}

void MaterialPropertyBlock::SetTexture(const std::string& name, Texture2D* value) {
    // The entry is created even for null, so HasProperty then reports true while GetTexture
    // returns nullptr.
    m_textures[name] = Handle<Texture2D>(value);
}

Texture2D* MaterialPropertyBlock::GetTexture(const std::string& name) const {
    auto it = m_textures.find(name);
    // The block holds a handle rather than a raw pointer, which lets a destroyed texture read as
    // nullptr here.
    return it == m_textures.end() ? nullptr : it->second.Get();
}

bool MaterialPropertyBlock::HasProperty(const std::string& name) const {
    return m_floats.count(name) || m_colors.count(name) || m_vectors.count(name) ||
           m_textures.count(name);
}

bool MaterialPropertyBlock::IsEmpty() const {
    return m_floats.empty() && m_colors.empty() && m_vectors.empty() && m_textures.empty();
}

void MaterialPropertyBlock::Clear() {
    m_floats.clear();
    m_colors.clear();
    m_vectors.clear();
    m_textures.clear();
}

}  // namespace kiln::engine
