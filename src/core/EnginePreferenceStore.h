#pragma once

#include "core/IPreferenceStore.h"

namespace Core {

// The core preference interface over the running player's preference store (the engine's
// `Preferences`): what the shell stores survives a restart of the application. Without a
// running player reads give the defaults and writes are dropped, as the engine store does.
class EnginePreferenceStore : public IPreferenceStore {
public:
    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int defaultValue) const override;
    float GetFloat(const std::string& key, float defaultValue) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void Save() override;
};

}  // namespace Core
