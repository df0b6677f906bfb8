/*
 * Wraps a text record as an asset; copying builds a new asset from that record.
 */
#include "engine/TextAsset.h"

namespace kiln::engine {

TextAsset::TextAsset(TextAssetRecord record)
    : Asset(record.name, kKind), m_record(std::move(record)) {}

std::unique_ptr<Asset> TextAsset::MakeCopy() const {
    return std::make_unique<TextAsset>(m_record);
}

}  // namespace kiln::engine
