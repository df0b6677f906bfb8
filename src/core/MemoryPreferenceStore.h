#pragma once

#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "core/IPreferenceStore.h"

namespace Core {

// An in-memory preference store; Save() only counts the saves, so tests can see them.
class MemoryPreferenceStore : public IPreferenceStore {
public:
    using Value = std::variant<int, float, std::string>;

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int defaultValue) const override;
    float GetFloat(const std::string& key, float defaultValue) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void Save() override;

    int SaveCount() const;
    // A copy of every stored entry, by stored key.
    std::map<std::string, Value> Entries() const;

private:
    mutable std::mutex _mutex;
    std::map<std::string, Value> _values;
    int _saves = 0;
};

}  // namespace Core
