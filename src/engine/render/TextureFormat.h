#pragma once

#include <string_view>
#include <vector>

namespace kiln::engine {

/// The texture formats by their names ("RGBA32", "RGB24", "ETC2_RGBA8", ...). Textures keep
/// their format as this name; the pixels of a headless texture are RGBA whatever the format.
class TextureFormat {
public:
    /// Whether `name` is a format's name (exact, case-sensitive).
    static bool IsName(std::string_view name);
    static const std::vector<std::string_view>& Names();
};

}  // namespace kiln::engine
