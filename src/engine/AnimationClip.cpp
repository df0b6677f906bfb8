#include "engine/AnimationClip.h"

namespace kiln::engine {

AnimationClip::AnimationClip(AnimationClipRecord record)
    : Asset(record.name, kKind), m_record(std::move(record)) {}

std::unique_ptr<Asset> AnimationClip::MakeCopy() const {
    return std::make_unique<AnimationClip>(m_record);
}

}  // namespace kiln::engine
