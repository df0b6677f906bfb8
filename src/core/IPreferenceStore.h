#pragma once

#include <string>

namespace Core {

// The persistent key-value preference store (integer, float and text values under text keys).
// The engine's store implements it in the integration; MemoryPreferenceStore serves tests and
// headless runs. A getter of a missing key, or of a key that holds another type, returns the
// given default.
class IPreferenceStore {
public:
    virtual ~IPreferenceStore();

    virtual bool HasKey(const std::string& key) const = 0;
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
    virtual std::string GetString(const std::string& key,
                                  const std::string& defaultValue) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // Writes the whole store to disk.
    virtual void Save() = 0;
};

}  // namespace Core
