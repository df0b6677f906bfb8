#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/bundle/MaterialRecord.h"

namespace kiln::engine {

/// A material: its shader's name and its named properties.
class Shader;

class Material final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Material;

    explicit Material(MaterialRecord record);
    /// A new material of `shader`, named after it, owned by the asset store; throws
    /// std::invalid_argument when the shader is missing.
    static Material* Create(const Shader* shader);

    const MaterialRecord& Record() const { return m_record; }
    const std::string& ShaderName() const { return m_record.shader; }
    int RenderQueue() const { return m_record.renderQueue; }
    /// Whether a float, color, vector or texture property of that name is set.
    bool HasProperty(const std::string& property) const;
    /// A float property, or `fallback` when it is not set.
    float GetFloat(const std::string& property, float fallback = 0.0f) const;
    void SetFloat(const std::string& property, float value) { m_record.floats[property] = value; }
    /// The texture asset name of a texture property, or "" when it is not set.
    std::string GetTextureName(const std::string& property) const;
    const std::vector<std::string>& Keywords() const { return m_record.keywords; }

protected:
    std::unique_ptr<Asset> MakeCopy() const override;

private:
    MaterialRecord m_record;
};

}  // namespace kiln::engine
