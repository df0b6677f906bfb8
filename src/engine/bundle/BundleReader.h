#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/AssetKind.h"
#include "engine/bundle/BundleCodec.h"
#include "engine/bundle/BundleEntry.h"
#include "engine/bundle/BundleResult.h"

namespace kiln::engine {

// Reads a bundle file. Opening reads and checks the header, the dependencies and the asset
// table; payloads are read on demand, each checked against its CRC-32, so one asset loads
// without the rest being read.
//
// Every read is const and keeps no position (a file is read with pread), so readers may be
// used from any thread, and one reader from several threads at once.
//
// Asset and scene names are looked up without regard to ASCII case (see BundleNames).
class BundleReader {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The bundle in a file, beginning at byte `offset` (a disguise layer may come first).
    static BundleResult<BundleReader> OpenFile(const std::string& path, std::uint64_t offset = 0);
    // The bundle in memory (the bytes are kept by the reader).
    static BundleResult<BundleReader> OpenMemory(Bytes bytes);
    static BundleResult<BundleReader> OpenMemory(const std::uint8_t* data, std::size_t size);

    BundleReader(BundleReader&&) noexcept;
    BundleReader& operator=(BundleReader&&) noexcept;
    ~BundleReader();

    const std::string& Identity() const { return m_identity; }
    const std::vector<std::string>& Dependencies() const { return m_dependencies; }
    bool IsSceneBundle() const { return m_sceneBundle; }
    std::uint16_t FormatVersion() const { return m_version; }

    // The asset table in stored order (scenes, for a scene bundle).
    const std::vector<BundleEntry>& Entries() const { return m_entries; }
    std::vector<std::string> AssetNames() const;
    std::vector<std::string> AssetNames(AssetKind kind) const;

    // The first entry with this name (of any kind, or of the given kind), or null.
    const BundleEntry* FindAsset(std::string_view name) const;
    const BundleEntry* FindAsset(std::string_view name, AssetKind kind) const;

    // The entry's payload, checked against its CRC-32.
    BundleResult<Bytes> ReadPayload(const BundleEntry& entry) const;

    // The asset of that name and kind, decoded; an error when missing or damaged.
    BundleResult<TextAssetRecord> ReadText(std::string_view name) const;
    BundleResult<TextureRecord> ReadTexture(std::string_view name) const;
    BundleResult<MaterialRecord> ReadMaterial(std::string_view name) const;
    BundleResult<ShaderRecord> ReadShader(std::string_view name) const;
    BundleResult<TemplateRecord> ReadTemplate(std::string_view name) const;
    BundleResult<AudioClipRecord> ReadAudioClip(std::string_view name) const;
    BundleResult<AnimationClipRecord> ReadAnimationClip(std::string_view name) const;
    BundleResult<AnimatorControllerRecord> ReadAnimatorController(std::string_view name) const;
    BundleResult<OverrideControllerRecord> ReadOverrideController(std::string_view name) const;
    BundleResult<FontRecord> ReadFont(std::string_view name) const;
    BundleResult<VideoClipRecord> ReadVideoClip(std::string_view name) const;

    // Scenes of a scene bundle.
    std::vector<std::string> SceneNames() const { return AssetNames(AssetKind::Scene); }
    BundleResult<SceneRecord> ReadScene(std::string_view name) const;

    // Reads every payload and checks it decodes; the first problem found, if any.
    BundleStatus Verify() const;

    class Source;

private:
    BundleReader();

    static BundleResult<BundleReader> Open(std::unique_ptr<Source> source,
                                           const std::string& where);
    BundleStatus ParseTable(const Bytes& table);

    template <typename Record, typename Decoder>
    BundleResult<Record> ReadRecord(std::string_view name, AssetKind kind, Decoder decoder) const;
    template <typename Record, typename Decoder>
    BundleResult<Record> DecodeEntry(const BundleEntry& entry, Decoder decoder) const;

    std::unique_ptr<Source> m_source;
    std::string m_where;  // the file (and offset) or "memory", for error texts
    std::uint16_t m_version = 0;
    std::string m_identity;
    std::vector<std::string> m_dependencies;
    bool m_sceneBundle = false;
    std::vector<BundleEntry> m_entries;
    std::uint64_t m_payloadStart = 0;  // from the start of the bundle
};

}  // namespace kiln::engine
