#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kiln::engine {

/// The 32 layer names. Layer 0 is "Default" and layer 5 is "UI"; a package names the others in
/// its "layers" table. Unnamed layers have the empty name.
class Layers {
public:
    static constexpr int kCount = 32;

    /// The layer's index, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// The layer's name ("" when unnamed or out of range).
    static std::string LayerToName(int layer);
    /// A mask with the bit of each named layer; unknown names add no bit.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
    /// Names a layer (0..31; others are ignored).
    static void SetLayerName(int layer, std::string name);
    /// Back to the defaults.
    static void Reset();
};

}  // namespace kiln::engine
