#pragma once

#include <string>

namespace Assets::Scripts::Help {

// The build configuration packaged as a JSON text asset; the keys are the field names. Keys that
// are missing keep the defaults.
class GameBuildConfig {
public:
    bool is_obb = false;
    bool is_aab = false;
    bool is_use_new_api = false;
    std::string compress_mode = "defualt";

    // Reads a JSON object text; throws std::invalid_argument when it is not one or a known key
    // has the wrong kind of value.
    static GameBuildConfig FromJson(const std::string& text);
};

}  // namespace Assets::Scripts::Help
