#include "engine/AnimatorController.h"

namespace kiln::engine {

AnimatorController::AnimatorController(AnimatorControllerRecord record)
    : Asset(record.name, kKind), m_record(std::move(record)) {}

std::unique_ptr<Asset> AnimatorController::MakeCopy() const {
    return std::make_unique<AnimatorController>(m_record);
}

}  // namespace kiln::engine
