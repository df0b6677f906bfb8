#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/bundle/AnimationClipRecord.h"

namespace kiln::engine {

/// An animation clip, known by its name and length.
class AnimationClip final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::AnimationClip;

    explicit AnimationClip(AnimationClipRecord record);

    const AnimationClipRecord& Record() const { return m_record; }
    double Length() const { return m_record.length; }

protected:
    std::unique_ptr<Asset> MakeCopy() const override;

private:
    AnimationClipRecord m_record;
};

}  // namespace kiln::engine
