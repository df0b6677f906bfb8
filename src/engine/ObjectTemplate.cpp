/*
 * Holds a TemplateRecord as an asset; MakeCopy builds a second template from a copy of the record.
 */
#include "engine/ObjectTemplate.h"

namespace kiln::engine {

ObjectTemplate::ObjectTemplate(TemplateRecord record)
    : Asset(record.name, kKind), m_record(std::move(record)) {}

std::unique_ptr<Asset> ObjectTemplate::MakeCopy() const {
    return std::make_unique<ObjectTemplate>(m_record);
}

}  // namespace kiln::engine
