#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/bundle/TemplateRecord.h"

namespace kiln::engine {

/// A scene-object template: one OBJECT tree (see `ObjectJson`), instantiated by `Instantiator`.
/// `Object::Destroy` refuses templates; they go with their bundle (`AssetBundle::Unload(true)`).
class ObjectTemplate final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Template;

    explicit ObjectTemplate(TemplateRecord record);

    const TemplateRecord& Record() const { return m_record; }
    /// The OBJECT description of the template's root.
    const nlohmann::json& Description() const { return m_record.object; }

protected:
    std::unique_ptr<Asset> MakeCopy() const override;

private:
    TemplateRecord m_record;
};

}  // namespace kiln::engine
