/*
 * Wraps a video clip record as an asset with read access to its length and bytes. The record is
 * held by value and has no setter here.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/bundle/VideoClipRecord.h"

namespace kiln::engine {

/// A video clip: length and optional encoded video bytes.
class VideoClip final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::VideoClip;

    explicit VideoClip(VideoClipRecord record);

    // The reference lasts as long as the clip; copy the record to keep it longer.
    const VideoClipRecord& Record() const { return m_record; }
    double Length() const { return m_record.length; }
    const std::vector<std::uint8_t>& Bytes() const { return m_record.bytes; }

protected:
    std::unique_ptr<Asset> MakeCopy() const override;

private:
    VideoClipRecord m_record;
};

}  // namespace kiln::engine
