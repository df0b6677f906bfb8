#pragma once

#include <map>
#include <string>

#include "engine/Color.h"
#include "engine/Handle.h"
#include "engine/Texture2D.h"
#include "engine/Vector4.h"

namespace kiln::engine {

/// Per-renderer overrides of material properties (floats, colours, vectors, textures by
/// property name). A block is a plain value: a renderer copies it in `SetPropertyBlock` and out
/// in `GetPropertyBlock`, and the shared materials stay untouched. Unset properties read as 0,
/// the colour (0, 0, 0, 0), the zero vector and no texture.
class MaterialPropertyBlock {
public:
    void SetFloat(const std::string& name, float value) { m_floats[name] = value; }
    float GetFloat(const std::string& name) const;
    void SetColor(const std::string& name, const Color& value) { m_colors[name] = value; }
    Color GetColor(const std::string& name) const;
    void SetVector(const std::string& name, const Vector4& value) { m_vectors[name] = value; }
    Vector4 GetVector(const std::string& name) const;
    /// A null texture is stored too: it overrides the material's texture with none.
    void SetTexture(const std::string& name, Texture2D* value);
    /// The texture set under `name`; nullptr when none is set or it was destroyed.
    Texture2D* GetTexture(const std::string& name) const;
    bool HasProperty(const std::string& name) const;

    bool IsEmpty() const;
    void Clear();

private:
    std::map<std::string, float> m_floats;
    std::map<std::string, Color> m_colors;
    std::map<std::string, Vector4> m_vectors;
    std::map<std::string, Handle<Texture2D>> m_textures;
};

}  // namespace kiln::engine
