/*
 * Holds the fixed list of texture format names and answers whether a string is one of them. IsName
 * searches the list that Names returns, so an entry added there is accepted at once.
 */
#include "engine/render/TextureFormat.h"

#include <algorithm>

namespace kiln::engine {

const std::vector<std::string_view>& TextureFormat::Names() {
    // Built on the first call and shared by later ones. The views point at string literals, which
    // live as long as the program, so callers may keep them.
    static const std::vector<std::string_view> names = {
        "Alpha8",
        "ARGB4444",
        "RGB24",
        "RGBA32",
        "ARGB32",
        "RGB565",
        "R16",
        "DXT1",
        "DXT5",
        "RGBA4444",
        "BGRA32",
        "RHalf",
        "RGHalf",
        "RGBAHalf",
        "RFloat",
        "RGFloat",
        "RGBAFloat",
        "YUY2",
        "RGB9e5Float",
        "BC4",
        "BC5",
        "BC6H",
        "BC7",
        "DXT1Crunched",
        "DXT5Crunched",
        "PVRTC_RGB2",
        "PVRTC_RGBA2",
        "PVRTC_RGB4",
        "PVRTC_RGBA4",
        "ETC_RGB4",
        "EAC_R",
        "EAC_R_SIGNED",
        "EAC_RG",
        "EAC_RG_SIGNED",
        "ETC2_RGB",
        "ETC2_RGBA1",
        "ETC2_RGBA8",
        "ASTC_4x4",
        "ASTC_5x5",
        "ASTC_6x6",
        "ASTC_8x8",
        "ASTC_10x10",
        "ASTC_12x12",
        "RG16",
        "R8",
        "ETC_RGB4Crunched",
        "ETC2_RGBA8Crunched",
        "RG32",
        "RGB48",
        "RGBA64",
    };
    return names;
}

bool TextureFormat::IsName(std::string_view name) {
    const auto& names = Names();
    // A linear search with exact comparison: "RGBA32" is found, "rgba32" and the empty string are
    // not.
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace kiln::engine
