#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/bundle/AnimationClipRecord.h"
#include "engine/bundle/AnimatorControllerRecord.h"
#include "engine/bundle/AudioClipRecord.h"
#include "engine/bundle/BundleResult.h"
#include "engine/bundle/FontRecord.h"
#include "engine/bundle/MaterialRecord.h"
#include "engine/bundle/OverrideControllerRecord.h"
#include "engine/bundle/SceneRecord.h"
#include "engine/bundle/ShaderRecord.h"
#include "engine/bundle/TemplateRecord.h"
#include "engine/bundle/TextAssetRecord.h"
#include "engine/bundle/TextureRecord.h"
#include "engine/bundle/VideoClipRecord.h"

namespace kiln::engine {

// Turns asset records into payload bytes and back. A payload is a u32 little-endian length,
// that many bytes of JSON metadata (an object), then the raw bytes of the asset (text bytes,
// image bytes, samples, font or video bytes; empty for kinds without any).
//
// Encoding does not check its input; the writer decodes what it encoded to check it. Decoding
// checks everything and reports what is wrong with the asset's name.
class BundleCodec {
public:
    using Bytes = std::vector<std::uint8_t>;

    static Bytes Encode(const TextAssetRecord& record);
    static Bytes Encode(const TextureRecord& record);
    static Bytes Encode(const MaterialRecord& record);
    static Bytes Encode(const ShaderRecord& record);
    static Bytes Encode(const TemplateRecord& record);
    static Bytes Encode(const AudioClipRecord& record);
    static Bytes Encode(const AnimationClipRecord& record);
    static Bytes Encode(const AnimatorControllerRecord& record);
    static Bytes Encode(const OverrideControllerRecord& record);
    static Bytes Encode(const FontRecord& record);
    static Bytes Encode(const VideoClipRecord& record);
    static Bytes Encode(const SceneRecord& record);

    // Each takes the asset's name from the table and its payload.
    static BundleResult<TextAssetRecord> DecodeText(const std::string& name, const Bytes& payload);
    static BundleResult<TextureRecord> DecodeTexture(const std::string& name, const Bytes& payload);
    static BundleResult<MaterialRecord> DecodeMaterial(const std::string& name,
                                                       const Bytes& payload);
    static BundleResult<ShaderRecord> DecodeShader(const std::string& name, const Bytes& payload);
    static BundleResult<TemplateRecord> DecodeTemplate(const std::string& name,
                                                       const Bytes& payload);
    static BundleResult<AudioClipRecord> DecodeAudioClip(const std::string& name,
                                                         const Bytes& payload);
    static BundleResult<AnimationClipRecord> DecodeAnimationClip(const std::string& name,
                                                                 const Bytes& payload);
    static BundleResult<AnimatorControllerRecord> DecodeAnimatorController(const std::string& name,
                                                                           const Bytes& payload);
    static BundleResult<OverrideControllerRecord> DecodeOverrideController(const std::string& name,
                                                                           const Bytes& payload);
    static BundleResult<FontRecord> DecodeFont(const std::string& name, const Bytes& payload);
    static BundleResult<VideoClipRecord> DecodeVideoClip(const std::string& name,
                                                         const Bytes& payload);
    static BundleResult<SceneRecord> DecodeScene(const std::string& name, const Bytes& payload);
};

}  // namespace kiln::engine
