/*
 * Builds a clip around its record; a clone gets its own copy of that record.
 */
#include "engine/AudioClip.h"

namespace kiln::engine {

AudioClip::AudioClip(AudioClipRecord record)
    : Asset(record.name, kKind), m_record(std::move(record)) {}

std::unique_ptr<Asset> AudioClip::MakeCopy() const {
    return std::make_unique<AudioClip>(m_record);
}

}  // namespace kiln::engine
