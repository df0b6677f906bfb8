#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/bundle/OverrideControllerRecord.h"

namespace kiln::engine {

/// An override controller over a base controller: slot name -> the clip that replaces it.
class AnimatorOverrideController final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::OverrideController;

    explicit AnimatorOverrideController(OverrideControllerRecord record);

    const OverrideControllerRecord& Record() const { return m_record; }
    const std::string& BaseControllerName() const { return m_record.baseController; }
    /// The clip name that replaces `slot`, or "" when the slot is not overridden.
    std::string GetClipName(const std::string& slot) const;
    /// Overrides `slot` with `clip` (an empty name removes the override).
    void SetClipName(const std::string& slot, const std::string& clip);
    const std::map<std::string, std::string>& Slots() const { return m_record.slots; }

protected:
    std::unique_ptr<Asset> MakeCopy() const override;

private:
    OverrideControllerRecord m_record;
};

}  // namespace kiln::engine
