/*
 * Builds a font asset from its record and copies it from that record.
 */
#include "engine/Font.h"

namespace kiln::engine {

// The base takes the name first, while `record` is still whole; only then is the record moved into
// the member.
Font::Font(FontRecord record) : Asset(record.name, kKind), m_record(std::move(record)) {}

std::unique_ptr<Asset> Font::MakeCopy() const {
    return std::make_unique<Font>(m_record);
}

}  // namespace kiln::engine
