/*
 * Forwards each call of the preference interface to the static functions of the engine's
 * Preferences, passing keys, values and defaults on unchanged. The class has no fields of its own,
 * so its instances all work on the same stored values and nothing is cached between a write and a
 * later read.
 */
#include "core/EnginePreferenceStore.h"

#include "engine/Preferences.h"

namespace Core {

using kiln::engine::Preferences;

bool EnginePreferenceStore::HasKey(const std::string& key) const {
    return Preferences::HasKey(key);
}

int EnginePreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    return Preferences::GetInt(key, defaultValue);
}

float EnginePreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    return Preferences::GetFloat(key, defaultValue);
}

std::string EnginePreferenceStore::GetString(const std::string& key,
                                             const std::string& defaultValue) const {
    return Preferences::GetString(key, defaultValue);
}

void EnginePreferenceStore::SetInt(const std::string& key, int value) {
    Preferences::SetInt(key, value);
}

void EnginePreferenceStore::SetFloat(const std::string& key, float value) {
    Preferences::SetFloat(key, value);
}

void EnginePreferenceStore::SetString(const std::string& key, const std::string& value) {
    Preferences::SetString(key, value);
}

void EnginePreferenceStore::DeleteKey(const std::string& key) {
    Preferences::DeleteKey(key);
}

// The setters and DeleteKey do not call this, so a caller that wants an explicit save asks for it
// here.
void EnginePreferenceStore::Save() {
    Preferences::Save();
}

}  // namespace Core
