#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/bundle/ShaderRecord.h"

namespace kiln::engine {

/// A shader, known by its name (\"Family/Name\").
class Shader final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Shader;

    explicit Shader(ShaderRecord record);
    /// The engine's own lookup: a live shader of that name (exact), or nullptr.
    static Shader* Find(const std::string& name);

    const ShaderRecord& Record() const { return m_record; }

protected:
    std::unique_ptr<Asset> MakeCopy() const override;

private:
    ShaderRecord m_record;
};

}  // namespace kiln::engine
