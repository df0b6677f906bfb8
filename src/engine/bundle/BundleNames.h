#pragma once

#include <string>
#include <string_view>

namespace kiln::engine {

// Asset and scene names are compared without regard to ASCII case: the shell lower-cases every
// logical path before it asks a bundle for the asset named by the path's last part, while the
// bundle keeps the name as authored ("Fire"). Bytes outside ASCII compare as they are.
class BundleNames {
public:
    static bool Equal(std::string_view a, std::string_view b);
    static std::string Fold(std::string_view name);
};

}  // namespace kiln::engine
