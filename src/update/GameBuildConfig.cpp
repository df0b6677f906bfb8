/*
 * Parses JSON text into a GameBuildConfig, starting from the defaults and overwriting just the
 * keys that are present.
 */
#include "update/GameBuildConfig.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Assets::Scripts::Help {

GameBuildConfig GameBuildConfig::FromJson(const std::string& text) {
    GameBuildConfig config;
    try {
        auto json = nlohmann::json::parse(text);
        if (!json.is_object()) throw std::invalid_argument("build configuration is not an object");
        if (json.contains("is_obb")) config.is_obb = json.at("is_obb").get<bool>();
        if (json.contains("is_aab")) config.is_aab = json.at("is_aab").get<bool>();
        if (json.contains("is_use_new_api"))
            config.is_use_new_api = json.at("is_use_new_api").get<bool>();
        if (json.contains("compress_mode"))
            config.compress_mode = json.at("compress_mode").get<std::string>();
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and wrong value types both arrive here, including a known key set to null.
        // The invalid_argument thrown above for a non-object is not a json exception and passes
        // through unchanged.
        throw std::invalid_argument(std::string("bad build configuration: ") + e.what());
    }
    return config;
}

}  // namespace Assets::Scripts::Help
