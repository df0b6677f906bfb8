/*
 * Keeps typed preferences in a map, with one mutex that each method holds for its whole body. An
 * entry is an int, a float or a string, and a getter returns it only when the stored type is the
 * one asked for. Nothing here writes to disk, so the entries last as long as the object.
 */
#include "core/MemoryPreferenceStore.h"

namespace Core {

namespace {

// The caller must hold _mutex, since the map is read here without locking. No conversion takes
// place: after SetInt("a", 3), GetFloat("a", 0.5f) returns 0.5.
template <class T>
T GetAs(const std::map<std::string, MemoryPreferenceStore::Value>& values, const std::string& key,
        T defaultValue) {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

}  // namespace

bool MemoryPreferenceStore::HasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _values.count(key) != 0;
}

int MemoryPreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return GetAs<int>(_values, key, defaultValue);
}

float MemoryPreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return GetAs<float>(_values, key, defaultValue);
}

std::string MemoryPreferenceStore::GetString(const std::string& key,
                                             const std::string& defaultValue) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return GetAs<std::string>(_values, key, defaultValue);
}

void MemoryPreferenceStore::SetInt(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Assigning replaces the old value whatever its type was, so a key has one type at a time.
    _values[key] = value;
}

void MemoryPreferenceStore::SetFloat(const std::string& key, float value) {
    std::lock_guard<std::mutex> lock(_mutex);
    _values[key] = value;
}

void MemoryPreferenceStore::SetString(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(_mutex);
    _values[key] = value;
}

void MemoryPreferenceStore::DeleteKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Erasing a key that is not there does nothing.
    _values.erase(key);
}

void MemoryPreferenceStore::Save() {
    std::lock_guard<std::mutex> lock(_mutex);
    ++_saves;
}

int MemoryPreferenceStore::SaveCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _saves;
}

std::map<std::string, MemoryPreferenceStore::Value> MemoryPreferenceStore::Entries() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // The copy is made under the lock, so the caller gets a consistent snapshot that later writes
    // do not change.
    return _values;
}

}  // namespace Core
