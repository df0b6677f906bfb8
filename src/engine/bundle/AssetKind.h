#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kiln::engine {

// The kinds of content a bundle holds. The numbers are stored in bundle files: never renumber.
enum class AssetKind : std::uint8_t {
    Text = 1,
    Texture2D = 2,
    Material = 3,
    Shader = 4,
    Template = 5,
    AudioClip = 6,
    AnimationClip = 7,
    AnimatorController = 8,
    OverrideController = 9,
    Font = 10,
    VideoClip = 11,
    Scene = 12,
};

// The lower-case name of a kind as the manifest and the listing write it ("text", "texture", ...).
std::string_view AssetKindName(AssetKind kind);

// The kind for a name written by AssetKindName (compared case-insensitively), or none.
std::optional<AssetKind> ParseAssetKind(std::string_view name);

// The kind for a number stored in a file, or none when the number names no kind.
std::optional<AssetKind> AssetKindFromCode(std::uint8_t code);

}  // namespace kiln::engine
