/*
 * Wraps an audio record as an asset that the bundle loader can make and the store can own, with
 * read-only access to its data.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/bundle/AudioClipRecord.h"

namespace kiln::engine {

/// An audio clip: length, channels, frequency and optional samples.
class AudioClip final : public Asset {
public:
    // The typed AssetBundle::LoadAsset looks up this kind and then casts to the class, so the two
    // must agree.
    static constexpr AssetKind kKind = AssetKind::AudioClip;

    explicit AudioClip(AudioClipRecord record);

    const AudioClipRecord& Record() const { return m_record; }
    double Length() const { return m_record.length; }
    int Channels() const { return m_record.channels; }
    int Frequency() const { return m_record.frequency; }
    // A reference into the clip, valid only while the clip lives.
    const std::vector<std::uint8_t>& Samples() const { return m_record.samples; }

protected:
    std::unique_ptr<Asset> MakeCopy() const override;

private:
    AudioClipRecord m_record;
};

}  // namespace kiln::engine
