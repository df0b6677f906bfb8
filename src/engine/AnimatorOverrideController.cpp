#include "engine/AnimatorOverrideController.h"

namespace kiln::engine {

AnimatorOverrideController::AnimatorOverrideController(OverrideControllerRecord record)
    : Asset(record.name, kKind), m_record(std::move(record)) {}

std::unique_ptr<Asset> AnimatorOverrideController::MakeCopy() const {
    return std::make_unique<AnimatorOverrideController>(m_record);
}

std::string AnimatorOverrideController::GetClipName(const std::string& slot) const {
    auto it = m_record.slots.find(slot);
    return it == m_record.slots.end() ? std::string() : it->second;
}

void AnimatorOverrideController::SetClipName(const std::string& slot, const std::string& clip) {
    if (clip.empty())
        m_record.slots.erase(slot);
    else
        m_record.slots[slot] = clip;
}

}  // namespace kiln::engine
