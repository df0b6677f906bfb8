#pragma once

#include <string>
#include <string_view>

namespace kiln::engine {

/// The running player's preference store (see `PreferenceStore`), reached statically. The store
/// is read when the player starts and saved at quit; `Save` writes it at once. Without a running
/// player, reads give the defaults and writes are dropped.
class Preferences {
public:
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
};

}  // namespace kiln::engine
