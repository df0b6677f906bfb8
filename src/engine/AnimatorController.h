#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/bundle/AnimatorControllerRecord.h"

namespace kiln::engine {

/// An animator controller: named clip slots (slot name -> clip name).
class AnimatorController final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::AnimatorController;

    explicit AnimatorController(AnimatorControllerRecord record);

    const AnimatorControllerRecord& Record() const { return m_record; }
    const std::map<std::string, std::string>& Slots() const { return m_record.slots; }

protected:
    std::unique_ptr<Asset> MakeCopy() const override;

private:
    AnimatorControllerRecord m_record;
};

}  // namespace kiln::engine
