#include "engine/Shader.h"

namespace kiln::engine {

Shader::Shader(ShaderRecord record) : Asset(record.name, kKind), m_record(std::move(record)) {}

std::unique_ptr<Asset> Shader::MakeCopy() const {
    return std::make_unique<Shader>(m_record);
}

}  // namespace kiln::engine
