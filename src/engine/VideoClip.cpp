/*
 * Builds a video clip asset from its record and copies it by copying that record.
 */
#include "engine/VideoClip.h"

namespace kiln::engine {

// The base is initialised before m_record, so the name is read before the record is moved away.
VideoClip::VideoClip(VideoClipRecord record)
    : Asset(record.name, kKind), m_record(std::move(record)) {}

std::unique_ptr<Asset> VideoClip::MakeCopy() const {
    return std::make_unique<VideoClip>(m_record);
}

}  // namespace kiln::engine
