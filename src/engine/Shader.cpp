#include "engine/Shader.h"

namespace kiln::engine {

Shader::Shader(ShaderRecord record) : Asset(record.name, kKind), m_record(std::move(record)) {}

std::unique_ptr<Asset> Shader::MakeCopy() const {
    return std::make_unique<Shader>(m_record);
}

}  // namespace kiln::engine

namespace kiln::engine {

Shader* Shader::Find(const std::string& name) {
    // The oldest live shader of that name, so that the answer does not depend on store order.
    Shader* found = nullptr;
    for (Asset* a : Asset::LiveAssets()) {
        if (a->Kind() != kKind || a->IsDestroyed() || a->GetName() != name) continue;
        if (!found || a->GetInstanceID() < found->GetInstanceID()) found = static_cast<Shader*>(a);
    }
    return found;
}

}  // namespace kiln::engine
