#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/bundle/AssetKind.h"
#include "engine/bundle/BundleCodec.h"
#include "engine/bundle/BundleResult.h"

namespace kiln::engine {

// Builds a bundle file: set the identity and the bundle kind, add dependencies and assets (or
// scenes), then write it to memory or to a file.
//
// Every Add checks its asset the way the reader will (the payload is encoded, then decoded
// again), so a bundle that writes is a bundle that reads. Names are unique per kind without
// regard to ASCII case; the same name may serve assets of different kinds.
class BundleWriter {
public:
    using Bytes = std::vector<std::uint8_t>;

    void SetIdentity(std::string identity) { m_identity = std::move(identity); }
    const std::string& Identity() const { return m_identity; }
    // A scene bundle holds scenes only; an asset bundle holds no scenes.
    void SetSceneBundle(bool scene) { m_sceneBundle = scene; }
    bool IsSceneBundle() const { return m_sceneBundle; }

    BundleStatus AddDependency(std::string identity);

    BundleStatus AddText(std::string name, Bytes bytes);
    BundleStatus AddText(std::string name, std::string_view text);
    // Width, height and encoding come from the image's own header.
    BundleStatus AddTexture(std::string name, Bytes imageBytes, std::string format = "RGBA32");
    BundleStatus AddMaterial(const MaterialRecord& material);
    BundleStatus AddShader(std::string name);
    // The OBJECT tree is checked and stored with its defaults filled in.
    BundleStatus AddTemplate(std::string name, const nlohmann::json& object);
    BundleStatus AddAudioClip(const AudioClipRecord& clip);
    BundleStatus AddAnimationClip(const AnimationClipRecord& clip);
    BundleStatus AddAnimatorController(const AnimatorControllerRecord& controller);
    BundleStatus AddOverrideController(const OverrideControllerRecord& controller);
    BundleStatus AddFont(const FontRecord& font);
    BundleStatus AddVideoClip(const VideoClipRecord& clip);
    // The scene is named by the description's "name".
    BundleStatus AddScene(const nlohmann::json& description);

    std::size_t AssetCount() const { return m_assets.size(); }

    // The whole bundle; fails when the identity is missing or assets and the kind disagree.
    BundleResult<Bytes> WriteToMemory() const;
    // Writes through a temporary file in the same folder and renames it into place, so the
    // file at `path` is either the old one or the whole new one.
    BundleStatus WriteToFile(const std::string& path) const;

private:
    struct PendingAsset {
        std::string name;
        AssetKind kind;
        Bytes payload;
    };

    template <typename Decoder>
    BundleStatus Add(std::string name, AssetKind kind, Bytes payload, Decoder decoder);

    std::string m_identity;
    bool m_sceneBundle = false;
    std::vector<std::string> m_dependencies;
    std::vector<PendingAsset> m_assets;
};

}  // namespace kiln::engine
