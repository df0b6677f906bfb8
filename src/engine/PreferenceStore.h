#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kiln::engine {

/// A key-value store of ints, floats and texts kept in one JSON file.
///
/// `Save` writes the whole store to "<file>.tmp", flushes it to disk, then renames it over the
/// file, so a write cut off at any point leaves either the old or the new contents, never a mix;
/// a leftover temporary file from such a cut is ignored and removed on `Load`. A value read with
/// the wrong kind gives the default (an int key read as float gives the default, as with text).
/// Without a file path the store lives in memory only and `Save` returns false.
class PreferenceStore {
public:
    explicit PreferenceStore(std::string filePath = {});

    /// Reads the file (a missing file is an empty store). A file that is not a JSON object is
    /// logged as an error and the store starts empty; the file is left as it is until the next
    /// `Save`. Returns false on such an error.
    bool Load();
    /// Writes the store; returns false (and logs an error) when it could not be written, in which
    /// case the file keeps its previous contents.
    bool Save();

    void SetInt(std::string_view key, int value);
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    const std::string& FilePath() const { return m_path; }
    /// True when there are changes not yet saved.
    bool IsDirty() const { return m_dirty; }

private:
    std::string m_path;
    nlohmann::json m_values = nlohmann::json::object();
    bool m_dirty = false;
};

}  // namespace kiln::engine
