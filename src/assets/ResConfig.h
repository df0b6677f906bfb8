#pragma once

namespace Core::Config {

// Folder names offered to the scripts; the shell itself does not read them.
class ResConfig {
public:
    static constexpr const char* DLL = "DLL";
    static constexpr const char* GUI = "GUI";
    static constexpr const char* CONFIG = "CONFIG";
    static constexpr const char* LUA = "Lua";
    static constexpr const char* HERO = "HERO";
};

}  // namespace Core::Config
