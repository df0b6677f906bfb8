/*
 * Ties a font record to the asset interface, so that a font is named and copied like other assets.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/bundle/FontRecord.h"

namespace kiln::engine {

/// A font holder; the font file's bytes are optional.
class Font final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Font;

    explicit Font(FontRecord record);

    // Both accessors return references into this object's own record, so they hold only while the
    // font lives.
    const FontRecord& Record() const { return m_record; }
    const std::vector<std::uint8_t>& Bytes() const { return m_record.bytes; }

protected:
    std::unique_ptr<Asset> MakeCopy() const override;

private:
    FontRecord m_record;
};

}  // namespace kiln::engine
