#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/bundle/TextAssetRecord.h"

namespace kiln::engine {

/// A text asset: one payload read both as text and as raw bytes.
class TextAsset final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Text;

    explicit TextAsset(TextAssetRecord record);

    const TextAssetRecord& Record() const { return m_record; }
    /// The bytes as text.
    std::string Text() const { return m_record.Text(); }
    const std::vector<std::uint8_t>& Bytes() const { return m_record.bytes; }

protected:
    std::unique_ptr<Asset> MakeCopy() const override;

private:
    TextAssetRecord m_record;
};

}  // namespace kiln::engine
