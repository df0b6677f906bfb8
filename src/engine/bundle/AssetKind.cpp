/*
 * Maps asset kinds to names and stored numbers through one table that the three lookups scan, so a
 * kind missing from the table has no name and cannot be read back.
 */
#include "engine/bundle/AssetKind.h"

#include <array>
#include <utility>

#include "engine/bundle/BundleNames.h"

namespace kiln::engine {

namespace {

// The count must match the rows: a spare row would hold kind 0 with an empty name, and
// AssetKindFromCode would then accept 0.
constexpr std::array<std::pair<AssetKind, std::string_view>, 12> kKindNames{{
    {AssetKind::Text, "text"},
    {AssetKind::Texture2D, "texture"},
    {AssetKind::Material, "material"},
    {AssetKind::Shader, "shader"},
    {AssetKind::Template, "template"},
    {AssetKind::AudioClip, "audioclip"},
    {AssetKind::AnimationClip, "animationclip"},
    {AssetKind::AnimatorController, "animatorcontroller"},
    {AssetKind::OverrideController, "overridecontroller"},
    {AssetKind::Font, "font"},
    {AssetKind::VideoClip, "videoclip"},
    {AssetKind::Scene, "scene"},
}};

}  // namespace

std::string_view AssetKindName(AssetKind kind) {
    for (const auto& [k, name] : kKindNames) {
        if (k == kind) return name;
    }
    // This fallback is not in the table, so ParseAssetKind does not turn it back into a kind.
    return "unknown";
}

std::optional<AssetKind> ParseAssetKind(std::string_view name) {
    for (const auto& [k, kindName] : kKindNames) {
        if (BundleNames::Equal(kindName, name)) return k;
    }
    return std::nullopt;
}

std::optional<AssetKind> AssetKindFromCode(std::uint8_t code) {
    for (const auto& [k, name] : kKindNames) {
        // Comparing with known kinds instead of casting the code keeps numbers such as 0 or 13
        // from becoming an enum value without a name.
        if (static_cast<std::uint8_t>(k) == code) return k;
    }
    return std::nullopt;
}

}  // namespace kiln::engine
